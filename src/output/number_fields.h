#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "output/digit_groups.h"

namespace orbigrid {

inline constexpr std::size_t integer_field_width = 11;
inline constexpr std::size_t real_field_width = 16;

// Writes exactly real_field_width characters: the value rounded to nine significant digits,
// in fixed form (right-aligned in twelve characters, then four blanks) for zero and for
// magnitudes from 0.1 up to below 10^9, otherwise in exponent form right-aligned in all
// sixteen (1.74845553E-07). Returns the end of the field.
char* write_real_field(float value, char* field);

// Writes all but the leftmost digit group of an integer field's magnitude, right to left from
// the field's end, and leaves the leftmost group's value in `magnitude`. Returns where the
// leftmost group ends.
inline std::ptrdiff_t write_lower_digit_groups(std::uint32_t& magnitude, char* field) {
  std::ptrdiff_t end = integer_field_width;
  for (; magnitude >= digit_group_count; magnitude /= digit_group_count) {
    end -= digit_group_size;
    write_digit_group(zero_padded_groups, magnitude % digit_group_count, field + end);
  }
  return end;
}

// Writes exactly integer_field_width characters: the decimal value right-aligned, blank-padded.
// Returns the end of the field. Inline, as every integer item of a line comes here: the call
// is saved, and where the value is a constant the compiler can fold the whole field.
inline char* write_integer_field(std::int32_t value, char* field) {
  std::memcpy(field, "           ", integer_field_width);
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Four digits at a time from the right; the leftmost group blank-padded.
  std::ptrdiff_t end = integer_field_width;
  if (magnitude >= digit_group_count) [[unlikely]]
    end = write_lower_digit_groups(magnitude, field);
  const std::ptrdiff_t group_size = digit_group_size;
  const char* const leading = digit_group(blank_padded_groups, magnitude);
  if (end >= group_size) [[likely]] {
    std::memcpy(field + end - group_size, leading, digit_group_size);
  } else {
    // Ten digits: the leftmost group holds at most two, and three characters are left for it.
    std::memcpy(field, leading + 1, digit_group_size - 1);
  }
  if (value < 0) {
    const int blanks_before = magnitude < 10 ? 3 : magnitude < 100 ? 2 : magnitude < 1000 ? 1 : 0;
    field[end - group_size + blanks_before - 1] = '-';
  }
  return field + integer_field_width;
}

}  // namespace orbigrid
