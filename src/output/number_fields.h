#pragma once

#include <cstddef>
#include <cstdint>

#include "output/char_words.h"

namespace orbigrid {

inline constexpr std::size_t integer_field_width = 11;
inline constexpr std::size_t real_field_width = 16;

// Writes exactly real_field_width characters: the value rounded to nine significant digits,
// in fixed form (right-aligned in twelve characters, then four blanks) for zero and for
// magnitudes from 0.1 up to below 10^9, otherwise in exponent form right-aligned in all
// sixteen (1.74845553E-07). Returns the end of the field.
char* write_real_field(float value, char* field);

// Whether a real of this magnitude takes the fixed form: zero, and from 0.1 up to below 10^9.
bool takes_fixed_form(float magnitude);

// The integer field for magnitudes of four digits or more.
char* write_long_integer_field(bool negative, std::uint32_t magnitude, char* field);

// Writes exactly integer_field_width characters: the decimal value right-aligned, blank-padded.
// Returns the end of the field. Inline, as every integer item of a line comes here: the call
// is saved, and where the value is a constant the compiler can fold the whole field.
inline char* write_integer_field(std::int32_t value, char* field) {
  const bool negative = value < 0;
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude >= 1000) [[unlikely]]
    return write_long_integer_field(negative, magnitude, field);
  // Characters 0 to 7 are blanks; characters 3 to 10 are five blanks and the three-character
  // number, with the sign, if any, just before its first digit.
  char_word last_eight = blank_word >> 24 | char_word{blank_padded_triples[magnitude]} << 40;
  if (negative) {
    const int sign_position = magnitude < 10 ? 6 : magnitude < 100 ? 5 : 4;
    last_eight ^= char_at(' ' ^ '-', sign_position);
  }
  store_chars(blank_word, field);
  store_chars(last_eight, field + 3);
  return field + integer_field_width;
}

}  // namespace orbigrid
