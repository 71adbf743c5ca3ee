#pragma once

#include <cstddef>
#include <cstdint>

namespace orbigrid {

inline constexpr std::size_t integer_field_width = 11;
inline constexpr std::size_t real_field_width = 16;

// Writes exactly integer_field_width characters: the decimal value right-aligned, blank-padded.
// Returns the end of the field.
char* write_integer_field(std::int32_t value, char* field);

// Writes exactly real_field_width characters: the value rounded to nine significant digits,
// in fixed form (right-aligned in twelve characters, then four blanks) for zero and for
// magnitudes from 0.1 up to below 10^9, otherwise in exponent form right-aligned in all
// sixteen (1.74845553E-07). Returns the end of the field.
char* write_real_field(float value, char* field);

}  // namespace orbigrid
