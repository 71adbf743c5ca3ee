#include "output/number_fields.h"

#include <cmath>
#include <cstring>

#include "output/decimal9.h"

namespace orbigrid {
namespace {

constexpr std::size_t fixed_form_width = 12;
constexpr char blanks[] = "                ";
static_assert(sizeof blanks - 1 == real_field_width);

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void write_two_digits(std::uint32_t value, char* out) {
  std::memcpy(out, digit_pairs + 2 * value, 2);
}

void write_nine_digits(std::uint32_t value, char* out) {
  out[0] = static_cast<char>('0' + value / 100'000'000);
  const std::uint32_t low_eight = value % 100'000'000;
  const std::uint32_t high_four = low_eight / 10'000;
  const std::uint32_t low_four = low_eight % 10'000;
  write_two_digits(high_four / 100, out + 1);
  write_two_digits(high_four % 100, out + 3);
  write_two_digits(low_four / 100, out + 5);
  write_two_digits(low_four % 100, out + 7);
}

bool takes_fixed_form(float magnitude) {
  return magnitude == 0.0f || (magnitude >= 0.1f && magnitude < 1e9f);
}

// The nine digits with the point after the first `leading` of them: 10 characters.
template <int leading>
void write_with_point_after(const char* digits, char* out) {
  std::memcpy(out, digits, leading);
  out[leading] = '.';
  std::memcpy(out + leading + 1, digits + leading, 9 - leading);
}

using point_placer = void (*)(const char*, char*);
constexpr point_placer point_after[] = {
    write_with_point_after<1>, write_with_point_after<2>, write_with_point_after<3>,
    write_with_point_after<4>, write_with_point_after<5>, write_with_point_after<6>,
    write_with_point_after<7>, write_with_point_after<8>, write_with_point_after<9>,
};

// 0.123456789 or 123.456789, with its sign, ending at the field's twelfth character.
void write_fixed_form(const char* digits, int exponent, bool negative, char* field) {
  const int width = (exponent < 0 ? 11 : 10) + (negative ? 1 : 0);
  char* out = field + fixed_form_width - width;
  if (negative) *out++ = '-';
  if (exponent < 0) {
    out[0] = '0';
    out[1] = '.';
    std::memcpy(out + 2, digits, 9);
  } else {
    point_after[exponent](digits, out);
  }
}

// 1.23456789E-05, with its sign, ending at the field's last character.
void write_exponent_form(const char* digits, int exponent, bool negative, char* field) {
  char* out = field + 2;
  if (negative) field[1] = '-';
  out[0] = digits[0];
  out[1] = '.';
  std::memcpy(out + 2, digits + 1, 8);
  out[10] = 'E';
  out[11] = exponent < 0 ? '-' : '+';
  write_two_digits(static_cast<std::uint32_t>(std::abs(exponent)), out + 12);
}

}  // namespace

char* write_integer_field(std::int32_t value, char* field) {
  std::memcpy(field, blanks, integer_field_width);
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* digit = field + integer_field_width;
  while (magnitude >= 100) {
    digit -= 2;
    write_two_digits(magnitude % 100, digit);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    digit -= 2;
    write_two_digits(magnitude, digit);
  } else {
    *--digit = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--digit = '-';
  return field + integer_field_width;
}

char* write_real_field(float value, char* field) {
  const float magnitude = std::fabs(value);
  const decimal9 rounded = to_decimal9(magnitude);
  char digits[9];
  write_nine_digits(rounded.digits, digits);

  std::memcpy(field, blanks, real_field_width);
  const bool negative = std::signbit(value);
  if (takes_fixed_form(magnitude)) {
    write_fixed_form(digits, rounded.exponent, negative, field);
  } else {
    write_exponent_form(digits, rounded.exponent, negative, field);
  }
  return field + real_field_width;
}

}  // namespace orbigrid
