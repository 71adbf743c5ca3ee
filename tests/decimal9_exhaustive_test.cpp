// Every finite single-precision value, both signs: the exact conversion path must give the
// digits and exponent that std::to_chars gives with nine significant digits, and the field
// writer's choice of form by that exponent (−1 to 8: fixed) must be the rule by magnitude.
// Takes minutes; registered under the CTest label "exhaustive".

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

TEST(Decimal9Exhaustive, EqualsToCharsForEveryFiniteFloat) {
  constexpr std::uint64_t pattern_count = std::uint64_t{1} << 32;
  constexpr std::uint64_t slice = std::uint64_t{1} << 20;
  std::atomic<std::uint64_t> next_slice{0};
  std::atomic<std::uint64_t> checked{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;

  const auto work = [&] {
    std::uint64_t count = 0;
    for (std::uint64_t start; (start = next_slice.fetch_add(slice)) < pattern_count;) {
      for (std::uint64_t pattern = start; pattern < start + slice; ++pattern) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        const float value = std::bit_cast<float>(bits);
        if (!std::isfinite(value)) continue;
        ++count;
        const reference_decimal expected = reference_of(value);
        const decimal9 got = to_decimal9(std::fabs(value));
        const bool fixed_by_exponent = got.exponent >= -1 && got.exponent <= 8;
        if (got == expected.value && expected.negative == std::signbit(value) &&
            fixed_by_exponent == takes_fixed_form(std::fabs(value))) {
          continue;
        }
        const std::lock_guard<std::mutex> hold(failures_lock);
        if (failures.size() < 10) {
          failures.push_back(std::to_string(bits) + ": got " + std::to_string(got.digits) + "e" +
                             std::to_string(got.exponent) + ", expected " +
                             std::to_string(expected.value.digits) + "e" +
                             std::to_string(expected.value.exponent) + ", fixed form " +
                             (takes_fixed_form(std::fabs(value)) ? "yes" : "no"));
        }
      }
    }
    checked += count;
  };

  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& thread : threads) thread = std::thread(work);
  for (std::thread& thread : threads) thread.join();

  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_TRUE(failures.empty());
  // All patterns but those of the largest exponent (infinities and not-a-numbers): 2^23 of
  // them for each sign.
  EXPECT_EQ(checked.load(), pattern_count - (std::uint64_t{1} << 24));
}

}  // namespace
}  // namespace orbigrid
