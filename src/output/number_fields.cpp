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

// Every number from 0000 to 9999 as four characters: the digits that the fields are built
// from, four at a time. With leading zeros, for the inner groups of digits; with leading
// blanks, for the leftmost group of an integer.
constexpr std::size_t group_size = 4;
constexpr std::uint32_t group_count = 10'000;
constexpr auto digit_groups(char padding) {
  std::array<char, group_size * group_count> groups{};
  for (std::uint32_t value = 0; value < group_count; ++value) {
    char* group = groups.data() + group_size * value;
    std::uint32_t rest = value;
    for (std::size_t i = group_size; i-- > 0; rest /= 10) {
      const bool before_the_digits = rest == 0 && i + 1 < group_size;
      group[i] = before_the_digits ? padding : static_cast<char>('0' + rest % 10);
    }
  }
  return groups;
}
constexpr auto zero_padded_groups = digit_groups('0');
constexpr auto blank_padded_groups = digit_groups(' ');

void write_group(const std::array<char, group_size * group_count>& groups, std::uint32_t value,
                 char* out) {
  std::memcpy(out, groups.data() + group_size * value, group_size);
}

// The nine digits of a decimal9: nine characters.
void write_nine_digits(std::uint32_t value, char* out) {
  out[0] = static_cast<char>('0' + value / 100'000'000);
  const std::uint32_t last_eight = value % 100'000'000;
  write_group(zero_padded_groups, last_eight / 10'000, out + 1);
  write_group(zero_padded_groups, last_eight % 10'000, out + 5);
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
  std::memcpy(out + 2, zero_padded_groups.data() + group_size * magnitude + 2, 2);
}

// Writes all but the leftmost group of an integer field's digits, right to left from the field's
// end, and leaves the leftmost group's value in `magnitude`. Returns where that group ends.
std::ptrdiff_t write_lower_groups(std::uint32_t& magnitude, char* field) {
  std::ptrdiff_t end = integer_field_width;
  for (; magnitude >= group_count; magnitude /= group_count, end -= group_size) {
    write_group(zero_padded_groups, magnitude % group_count, field + end - group_size);
  }
  return end;
}

}  // namespace

char* write_integer_field(std::int32_t value, char* field) {
  std::memcpy(field, blanks, integer_field_width);
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Four digits at a time from the right; the leftmost group blank-padded.
  std::ptrdiff_t end = integer_field_width;
  if (magnitude >= group_count) [[unlikely]]
    end = write_lower_groups(magnitude, field);
  const char* const leading = blank_padded_groups.data() + group_size * magnitude;
  if (end >= static_cast<std::ptrdiff_t>(group_size)) [[likely]] {
    std::memcpy(field + end - group_size, leading, group_size);
  } else {
    // Ten digits: the leftmost group holds at most two, and three characters are left for it.
    std::memcpy(field, leading + 1, group_size - 1);
  }
  if (value < 0) {
    const int blanks_before = magnitude < 10 ? 3 : magnitude < 100 ? 2 : magnitude < 1000 ? 1 : 0;
    field[end - static_cast<std::ptrdiff_t>(group_size) + blanks_before - 1] = '-';
  }
  return field + integer_field_width;
}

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
