#include "output/number_fields.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "output/decimal9.h"

namespace orbigrid {
namespace {

constexpr char blanks[] = "                                ";
static_assert(sizeof blanks - 1 == 2 * real_field_width);

// The nine digits of a decimal9: nine characters.
void write_nine_digits(std::uint32_t value, char* out) {
  out[0] = static_cast<char>('0' + value / 100'000'000);
  const std::uint32_t last_eight = value % 100'000'000;
  write_digit_group(zero_padded_groups, last_eight / 10'000, out + 1);
  write_digit_group(zero_padded_groups, last_eight % 10'000, out + 5);
}

// For values of the same sign, the order of the bit patterns is the order of the values.
constexpr std::uint32_t bits_of(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

bool takes_fixed_form(float magnitude) {
  const std::uint32_t bits = bits_of(magnitude);
  return bits == 0 || bits - bits_of(0.1f) < bits_of(1e9f) - bits_of(0.1f);
}

// Moves the digits from the `leading`-th on (and the blanks after them) one place on, and
// puts the decimal point in the gap.
void open_point_after(int leading, char* digits) {
  std::memmove(digits + leading + 1, digits + leading, real_field_width);
  digits[leading] = '.';
}

// "E-05": the exponent letter, its sign and two digits.
void write_exponent(int exponent, char* out) {
  out[0] = 'E';
  out[1] = exponent < 0 ? '-' : '+';
  const auto magnitude = static_cast<std::uint32_t>(std::abs(exponent));
  std::memcpy(out + 2, digit_group(zero_padded_groups, magnitude) + 2, 2);
}

}  // namespace

char* write_real_field(float value, char* field) {
  const float magnitude = std::fabs(value);
  const decimal9 rounded = to_decimal9(magnitude);

  // Composed with room to spare after the field, so that the parts move as whole words: the
  // nine digits from the third character on, then the point opened among them.
  char text[2 * real_field_width];
  std::memcpy(text, blanks, sizeof text);
  char* const digits = text + 2;
  write_nine_digits(rounded.digits, digits);
  char* number = digits;
  if (!takes_fixed_form(magnitude)) [[unlikely]] {
    open_point_after(1, digits);  // 1.23456789E-05, right-aligned in all sixteen characters
    write_exponent(rounded.exponent, digits + 10);
  } else if (rounded.exponent >= 0) {
    open_point_after(rounded.exponent + 1, digits);  // 123.456789, ending at the twelfth
  } else {
    open_point_after(0, digits);  // 0.123456789, ending at the twelfth
    *--number = '0';
  }
  if (std::signbit(value)) number[-1] = '-';
  std::memcpy(field, text, real_field_width);
  return field + real_field_width;
}

}  // namespace orbigrid
