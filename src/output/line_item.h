#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "output/number_fields.h"

namespace orbigrid {

// The three kinds of item a list line is made of: a fixed text, a 32-bit integer and a
// single-precision real. Each kind has its width and its writer; anything else (a double, a
// 64-bit integer) is not an item and does not compile.

constexpr std::string_view as_item(std::string_view text) {
  return text;
}
constexpr std::int32_t as_item(std::int32_t value) {
  return value;
}
constexpr float as_item(float value) {
  return value;
}

// The characters the item takes in its line.
constexpr std::size_t item_width(std::string_view text) {
  return text.size();
}
constexpr std::size_t item_width(std::int32_t) {
  return integer_field_width;
}
constexpr std::size_t item_width(float) {
  return real_field_width;
}

// Writes the item at `out`; returns the end of what was written.
inline char* write_item(std::string_view text, char* out) {
  return std::copy(text.begin(), text.end(), out);
}
inline char* write_item(std::int32_t value, char* out) {
  return write_integer_field(value, out);
}
inline char* write_item(float value, char* out) {
  return write_real_field(value, out);
}

}  // namespace orbigrid
