#include "output/number_fields.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "output/decimal9.h"

namespace orbigrid {
namespace {

constexpr std::size_t fixed_form_width = 12;

void write_nine_digits(std::uint32_t value, char* out) {
  for (int i = 8; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

bool takes_fixed_form(float magnitude) {
  return magnitude == 0.0f || (magnitude >= 0.1f && magnitude < 1e9f);
}

// 123.456789 or 0.123456789: the digits with the point after the leading (exponent + 1).
char* write_fixed_number(const char* digits, int exponent, char* out) {
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    return std::copy_n(digits, 9, out);
  }
  const int leading = exponent + 1;
  out = std::copy_n(digits, leading, out);
  *out++ = '.';
  return std::copy_n(digits + leading, 9 - leading, out);
}

// 1.23456789E-05
char* write_exponent_number(const char* digits, int exponent, char* out) {
  *out++ = digits[0];
  *out++ = '.';
  out = std::copy_n(digits + 1, 8, out);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int size = std::abs(exponent);
  *out++ = static_cast<char>('0' + size / 10);
  *out++ = static_cast<char>('0' + size % 10);
  return out;
}

}  // namespace

char* write_integer_field(std::int32_t value, char* field) {
  char* const end = field + integer_field_width;
  std::fill(field, end, ' ');
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* digit = end;
  do {
    *--digit = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--digit = '-';
  return end;
}

char* write_real_field(float value, char* field) {
  const float magnitude = std::fabs(value);
  const decimal9 rounded = to_decimal9(magnitude);
  std::array<char, 9> digits;
  write_nine_digits(rounded.digits, digits.data());

  // Built left-aligned with its sign, then moved to the right of its part of the field.
  std::array<char, real_field_width> number;
  char* end = number.data();
  if (std::signbit(value)) *end++ = '-';
  const bool fixed = takes_fixed_form(magnitude);
  end = fixed ? write_fixed_number(digits.data(), rounded.exponent, end)
              : write_exponent_number(digits.data(), rounded.exponent, end);

  const std::size_t width = static_cast<std::size_t>(end - number.data());
  const std::size_t right_edge = fixed ? fixed_form_width : real_field_width;
  std::fill_n(field, real_field_width, ' ');
  std::copy_n(number.data(), width, field + right_edge - width);
  return field + real_field_width;
}

}  // namespace orbigrid
