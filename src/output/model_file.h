#pragma once

#include <cstdio>
#include <string_view>

#include "output/line_buffer.h"

namespace orbigrid {

// The file the model's bytes are written to. Every failure is final: it prints
// "orbigrid: cannot <action> <file>: <reason>" on standard error and ends the process with
// a non-zero status. Bytes written before a failure stay in the file.
class model_file final : public line_sink {
 public:
  model_file() = default;
  model_file(const model_file&) = delete;
  model_file& operator=(const model_file&) = delete;

  // Creates or truncates the file; an existing file that cannot be opened is left as it was.
  void open(const char* name);
  bool is_open() const { return stream_ != nullptr; }
  void drain(std::string_view bytes) override;
  void close();

 private:
  [[noreturn]] void fail(const char* action, int error) const;

  const char* name_ = "";
  std::FILE* stream_ = nullptr;
};

}  // namespace orbigrid
