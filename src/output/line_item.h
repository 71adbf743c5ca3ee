#pragma once

#include <cstdint>
#include <string_view>

namespace orbigrid {

enum class item_kind : std::uint8_t { text, integer, real };

// One element of a list line: a fixed text, a 32-bit integer or a single-precision real.
// The constructors are implicit so that a line reads as a braced list of its values.
class line_item {
 public:
  constexpr line_item(const char* text) : line_item(std::string_view(text)) {}
  constexpr line_item(std::string_view text) : kind_(item_kind::text), text_(text) {}
  constexpr line_item(std::int32_t value) : kind_(item_kind::integer), integer_(value) {}
  constexpr line_item(float value) : kind_(item_kind::real), real_(value) {}

  constexpr item_kind kind() const { return kind_; }
  constexpr std::string_view text() const { return text_; }
  constexpr std::int32_t integer() const { return integer_; }
  constexpr float real() const { return real_; }

 private:
  item_kind kind_;
  union {
    std::string_view text_;
    std::int32_t integer_;
    float real_;
  };
};

}  // namespace orbigrid
