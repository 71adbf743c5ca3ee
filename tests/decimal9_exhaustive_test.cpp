// Every finite single-precision value, both signs: the exact conversion path must give the
// digits and exponent that std::to_chars gives with nine significant digits, and the field
// writer's choice of form by that exponent (−1 to 8: fixed) must be the rule by magnitude.
// Takes minutes on one processor: built only with ORBIGRID_EXHAUSTIVE_TESTS, under the CTest
// label "exhaustive", as 64 slices of 2^26 patterns, which ctest runs side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "output/decimal9.h"
#include "output/number_fields.h"

namespace orbigrid {
namespace {

struct reference_decimal {
  bool negative;
  decimal9 value;
};

// Reads "[-]d.dddddddde±XX" as std::to_chars writes it for the signed value.
reference_decimal reference_of(float value) {
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 8);
  const bool negative = text[0] == '-';
  const char* mantissa = text + (negative ? 1 : 0);
  std::uint32_t digits = static_cast<std::uint32_t>(mantissa[0] - '0');
  for (int i = 2; i < 10; ++i) digits = digits * 10 + static_cast<std::uint32_t>(mantissa[i] - '0');
  const char* exponent_text = mantissa + 11;
  if (*exponent_text == '+') ++exponent_text;
  int exponent = 0;
  std::from_chars(exponent_text, end, exponent);
  return {negative, {digits, exponent}};
}

constexpr std::uint64_t pattern_count = std::uint64_t{1} << 32;
constexpr std::uint64_t slice_count = 64;
constexpr std::uint64_t slice_size = pattern_count / slice_count;

// How many of the patterns [first, last) have the largest exponent (infinities and
// not-a-numbers): those of [0x7F800000, 0x80000000) and [0xFF800000, 2^32).
std::uint64_t non_finite_patterns(std::uint64_t first, std::uint64_t last) {
  std::uint64_t count = 0;
  for (const std::uint64_t start : {std::uint64_t{0x7F800000}, std::uint64_t{0xFF800000}}) {
    const std::uint64_t end = start + (std::uint64_t{1} << 23);
    if (first < end && start < last) count += std::min(last, end) - std::max(first, start);
  }
  return count;
}

class Decimal9Exhaustive : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(Decimal9Exhaustive, EqualsToCharsForEveryFiniteFloat) {
  const std::uint64_t first = GetParam() * slice_size;
  const std::uint64_t last = first + slice_size;
  std::uint64_t checked = 0;
  int failures = 0;
  for (std::uint64_t pattern = first; pattern < last; ++pattern) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    ++checked;
    const reference_decimal expected = reference_of(value);
    const decimal9 got = to_decimal9(std::fabs(value));
    const bool fixed_by_exponent = got.exponent >= -1 && got.exponent <= 8;
    if (got == expected.value && expected.negative == std::signbit(value) &&
        fixed_by_exponent == takes_fixed_form(std::fabs(value))) {
      continue;
    }
    if (++failures <= 10) {
      ADD_FAILURE() << bits << ": got " << got.digits << "e" << got.exponent << ", expected "
                    << expected.value.digits << "e" << expected.value.exponent << ", fixed form "
                    << (takes_fixed_form(std::fabs(value)) ? "yes" : "no");
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(checked, slice_size - non_finite_patterns(first, last));
}

// Every slice, so that together they cover all 2^32 patterns.
INSTANTIATE_TEST_SUITE_P(Slices, Decimal9Exhaustive,
                         ::testing::Range<std::uint64_t>(0, slice_count));

}  // namespace
}  // namespace orbigrid
