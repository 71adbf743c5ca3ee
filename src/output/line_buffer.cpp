#include "output/line_buffer.h"

#include <algorithm>

namespace orbigrid {

// Copies as much as fits, drains the full buffer and goes on, so text may be longer than the
// capacity.
void line_buffer::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t room = capacity - used_;
    if (room == 0) {
      flush();
      continue;
    }
    const std::size_t part = std::min(room, text.size());
    std::copy_n(text.data(), part, bytes_.data() + used_);
    used_ += part;
    text.remove_prefix(part);
  }
}

void line_buffer::flush() {
  if (used_ == 0) return;
  sink_.drain(std::string_view(bytes_.data(), used_));
  // Reset only after drain, which reads these bytes in place.
  used_ = 0;
}

}  // namespace orbigrid
