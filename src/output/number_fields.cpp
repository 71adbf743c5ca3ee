#include "output/number_fields.h"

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

// 123.456789: the point after the first `leading` digits (1 to 9), ending at the twelfth
// character, then four blanks. Of the first eight digits, those before the point stay, the
// point follows them and the others move one place on; the one pushed out of the word, or the
// point, or the ninth digit, is the number's ninth character, and its tenth is the ninth digit
// or the point.
template <int leading>
field_words point_form(char sign, nine_digits digits) {
  constexpr char_word staying = leading >= 8 ? ~char_word{0} : (char_word{1} << (8 * leading)) - 1;
  constexpr char_word point = leading >= 8 ? 0 : char_at('.', leading);
  const char_word eight = digits.first_eight;
  const char_word number = (eight & staying) | point | (eight & ~staying) << 8;
  const char ninth = leading < 8    ? static_cast<char>(eight >> 56)
                     : leading == 8 ? '.'
                                    : digits.ninth;
  const char tenth = leading == 9 ? '.' : digits.ninth;
  return {char_at(' ', 0) | char_at(sign, 1) | number << 16,
          number >> 48 | char_at(ninth, 2) | char_at(tenth, 3) | blank_word << 32};
}

// The form for the nine digits' exponent: fixed from −1 to 8, else exponent form.
field_words form_for(char sign, nine_digits digits, int exponent) {
  switch (exponent) {
    case -1:
      return fraction_form(sign, digits);
    case 0:
      return point_form<1>(sign, digits);
    case 1:
      return point_form<2>(sign, digits);
    case 2:
      return point_form<3>(sign, digits);
    case 3:
      return point_form<4>(sign, digits);
    case 4:
      return point_form<5>(sign, digits);
    case 5:
      return point_form<6>(sign, digits);
    case 6:
      return point_form<7>(sign, digits);
    case 7:
      return point_form<8>(sign, digits);
    case 8:
      return point_form<9>(sign, digits);
    default:
      return exponent_form(sign, digits, exponent);
  }
}

}  // namespace

char* write_real_field(float value, char* field) {
  const float magnitude = std::fabs(value);
  const decimal9 rounded = to_decimal9(magnitude);
  const nine_digits digits = digits_of(rounded.digits);
  const char sign = std::signbit(value) ? '-' : ' ';

  // The fixed form is for zero and for magnitudes from 0.1 up to below 10^9. For a float those
  // are exactly the values whose nine digits have an exponent from −1 to 8 (zero's is 0): no
  // float below 0.1 rounds up to 0.100000000, and none below 10^9 to 1.00000000E+09. The
  // all-patterns test checks this against takes_fixed_form for every float.
  const field_words words = form_for(sign, digits, rounded.exponent);
  store_chars(words.first, field);
  store_chars(words.second, field + 8);
  return field + real_field_width;
}

bool takes_fixed_form(float magnitude) {
  const std::uint32_t bits = bits_of(magnitude);
  return bits == 0 || bits - bits_of(0.1f) < bits_of(1e9f) - bits_of(0.1f);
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
