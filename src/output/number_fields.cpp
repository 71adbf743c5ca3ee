#include "output/number_fields.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "output/decimal9.h"

namespace orbigrid {
namespace {

// For values of the same sign, the order of the bit patterns is the order of the values.
constexpr std::uint32_t bits_of(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

bool takes_fixed_form(float magnitude) {
  const std::uint32_t bits = bits_of(magnitude);
  return bits == 0 || bits - bits_of(0.1f) < bits_of(1e9f) - bits_of(0.1f);
}

char digit(std::uint32_t value) {
  return static_cast<char>('0' + value);
}

// The nine digits of a decimal9: the first eight in a word, the ninth on its own.
struct nine_digits {
  char_word first_eight;
  char ninth;
};

nine_digits digits_of(std::uint32_t value) {
  const std::uint32_t millions = value / 1'000'000;
  const std::uint32_t thousands = value / 1000 % 1000;
  const std::uint32_t units = value % 1000;
  const std::uint32_t last = zero_padded_triples[units];
  return {char_word{zero_padded_triples[millions]} |
              char_word{zero_padded_triples[thousands]} << 24 | char_word{last} << 48,
          static_cast<char>(last >> 16)};
}

// The sixteen characters of a field, as two words.
struct field_words {
  char_word first;
  char_word second;
};

// 1.23456789E-05, right-aligned in all sixteen characters.
field_words exponent_form(char sign, nine_digits digits, int exponent) {
  const auto magnitude = static_cast<std::uint32_t>(std::abs(exponent));
  const char_word eight = digits.first_eight;
  return {char_at(' ', 0) | char_at(sign, 1) | (eight & 0xFF) << 16 | char_at('.', 3) |
              (eight >> 8) << 32,
          eight >> 40 | char_at(digits.ninth, 3) | char_at('E', 4) |
              char_at(exponent < 0 ? '-' : '+', 5) | char_at(digit(magnitude / 10), 6) |
              char_at(digit(magnitude % 10), 7)};
}

// 0.123456789, ending at the twelfth character, then four blanks.
field_words fraction_form(char sign, nine_digits digits) {
  const char_word eight = digits.first_eight;
  return {char_at(sign, 0) | char_at('0', 1) | char_at('.', 2) | eight << 24,
          eight >> 40 | char_at(digits.ninth, 3) | blank_word << 32};
}

// For a point after the first `leading` digits (1 to 9): which of the first eight digits stay
// where they are, and the point among them (for up to seven digits before it).
struct point_place {
  char_word staying;
  char_word point;
};
constexpr std::array<point_place, 10> point_places = [] {
  std::array<point_place, 10> places{};
  for (int leading = 1; leading <= 9; ++leading) {
    const char_word staying = leading >= 8 ? ~char_word{0} : (char_word{1} << (8 * leading)) - 1;
    places[leading] = {staying, leading >= 8 ? 0 : char_at('.', leading)};
  }
  return places;
}();

// 123.456789: the point after the first `leading` digits (1 to 9), ending at the twelfth
// character, then four blanks.
field_words point_form(char sign, nine_digits digits, int leading) {
  // The first eight characters of the number: the digits before the point, the point, and the
  // digits after it one place on; then its ninth and tenth.
  const point_place place = point_places[leading];
  const char_word eight = digits.first_eight;
  const char_word number = (eight & place.staying) | place.point | (eight & ~place.staying) << 8;
  const char ninth = leading < 8    ? static_cast<char>(eight >> 56)
                     : leading == 8 ? '.'
                                    : digits.ninth;
  const char tenth = leading == 9 ? '.' : digits.ninth;
  return {char_at(' ', 0) | char_at(sign, 1) | number << 16,
          number >> 48 | char_at(ninth, 2) | char_at(tenth, 3) | blank_word << 32};
}

}  // namespace

char* write_real_field(float value, char* field) {
  const float magnitude = std::fabs(value);
  const decimal9 rounded = to_decimal9(magnitude);
  const nine_digits digits = digits_of(rounded.digits);
  const char sign = std::signbit(value) ? '-' : ' ';

  field_words words;
  if (!takes_fixed_form(magnitude)) [[unlikely]] {
    words = exponent_form(sign, digits, rounded.exponent);
  } else if (rounded.exponent < 0) {
    words = fraction_form(sign, digits);
  } else {
    words = point_form(sign, digits, rounded.exponent + 1);
  }
  store_chars(words.first, field);
  store_chars(words.second, field + 8);
  return field + real_field_width;
}

char* write_long_integer_field(bool negative, std::uint32_t magnitude, char* field) {
  std::memset(field, ' ', integer_field_width);
  char* next = field + integer_field_width;
  do {
    *--next = digit(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--next = '-';
  return field + integer_field_width;
}

}  // namespace orbigrid
