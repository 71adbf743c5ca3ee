#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orbigrid {

// Where a line buffer sends its bytes when it is full or flushed.
class line_sink {
 public:
  virtual void drain(std::string_view bytes) = 0;

 protected:
  ~line_sink() = default;
};

// A fixed output buffer that lines are rendered into in place. Holding nothing but this
// buffer keeps the memory of a run constant, whatever the size of the model.
class line_buffer {
 public:
  static constexpr std::size_t capacity = 128 * 1024;

  explicit line_buffer(line_sink& sink) : sink_(sink) {}
  line_buffer(const line_buffer&) = delete;
  line_buffer& operator=(const line_buffer&) = delete;

  // Returns room for at least `size` bytes (at most `capacity`); hand the end of what was
  // written there to commit().
  char* reserve(std::size_t size) {
    if (capacity - used_ < size) flush();
    return bytes_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }

  void append(std::string_view text);
  void append(char c) { *reserve(1) = c, ++used_; }

  // Sends everything buffered so far to the sink.
  void flush();

 private:
  line_sink& sink_;
  std::size_t used_ = 0;
  std::array<char, capacity> bytes_;
};

}  // namespace orbigrid
