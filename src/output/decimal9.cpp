#include "output/decimal9.h"

#include <array>
#include <bit>
#include <charconv>
#include <optional>

namespace orbigrid {
namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint32_t smallest_nine_digits = 100'000'000;
constexpr std::uint32_t one_past_nine_digits = 1'000'000'000;

constexpr std::array<uint128, 39> powers_of_ten = [] {
  std::array<uint128, 39> powers{};
  uint128 power = 1;
  for (uint128& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// A 24-bit significand times 10^31 still fits in 127 bits.
constexpr int largest_exact_scale_up = 31;

// How a discarded remainder compares with half a unit of the kept digits.
enum class remainder : signed char { below_half = -1, half = 0, above_half = 1 };

struct scaled_value {
  uint128 floor;
  remainder rest;
};

// rest < unit, and unit is at most half the range of Unsigned, so twice rest cannot wrap.
template <typename Unsigned>
constexpr remainder compare_with_half(Unsigned rest, Unsigned unit) {
  const Unsigned twice = rest * 2;
  if (twice < unit) return remainder::below_half;
  return twice == unit ? remainder::half : remainder::above_half;
}

// significand × 2^binary_exponent × 10^decimal_scale, split into its integer part and a
// rounding remainder, computed exactly; empty when the numbers outgrow 128 bits.
std::optional<scaled_value> scale_exactly(std::uint64_t significand, int binary_exponent,
                                          int decimal_scale) {
  if (decimal_scale >= 0) {
    if (decimal_scale > largest_exact_scale_up) return std::nullopt;
    const uint128 product = uint128{significand} * powers_of_ten[decimal_scale];
    if (binary_exponent >= 0)
      return scaled_value{product << binary_exponent, remainder::below_half};
    const int shift = -binary_exponent;
    if (shift >= 128) return std::nullopt;
    const uint128 unit = uint128{1} << shift;
    return scaled_value{product >> shift, compare_with_half(product & (unit - 1), unit)};
  }
  // A scale-down only happens for values of 10^9 and above, whose binary exponent is positive
  // and at most 104, and whose divisor is at most 10^30: everything fits.
  const uint128 whole = uint128{significand} << binary_exponent;
  const uint128 divisor = powers_of_ten[-decimal_scale];
  return scaled_value{whole / divisor, compare_with_half(whole % divisor, divisor)};
}

// Rounds scaled (the value times 10^(8 − exponent)) to nine digits, ties to even.
constexpr decimal9 round_to_nine_digits(std::uint64_t floor, remainder rest, int exponent) {
  auto digits = static_cast<std::uint32_t>(floor);
  const bool round_up =
      rest == remainder::above_half || (rest == remainder::half && (digits & 1) != 0);
  if (round_up && ++digits == one_past_nine_digits) return {smallest_nine_digits, exponent + 1};
  return {digits, exponent};
}

// The common case, magnitudes from about 2^-40 to 2^23 whose nine digits lie within a
// 64-bit product: significand × 10^scale < 2^24 × 10^12 < 2^64, shifted right by 1 to 63.
std::optional<decimal9> decimal9_in_64_bits(std::uint64_t significand, int binary_exponent,
                                            int exponent) {
  constexpr int largest_scale = 12;
  const int shift = -binary_exponent;
  const int scale = 8 - exponent;
  if (scale < 0 || scale > largest_scale || shift < 1 || shift > 63) return std::nullopt;
  std::uint64_t product = significand * static_cast<std::uint64_t>(powers_of_ten[scale]);
  if ((product >> shift) >= one_past_nine_digits) {
    product /= 10;  // exact: the scale was one too large, and product is a multiple of 10
    ++exponent;
  }
  if ((product >> shift) < smallest_nine_digits) return std::nullopt;
  const std::uint64_t unit = std::uint64_t{1} << shift;
  return round_to_nine_digits(product >> shift, compare_with_half(product & (unit - 1), unit),
                              exponent);
}

std::optional<decimal9> decimal9_in_128_bits(std::uint64_t significand, int binary_exponent,
                                             int exponent) {
  for (;;) {
    const std::optional<scaled_value> scaled =
        scale_exactly(significand, binary_exponent, 8 - exponent);
    if (!scaled) return std::nullopt;
    if (scaled->floor >= one_past_nine_digits) {
      ++exponent;
    } else if (scaled->floor < smallest_nine_digits) {
      --exponent;
    } else {
      return round_to_nine_digits(static_cast<std::uint64_t>(scaled->floor), scaled->rest,
                                  exponent);
    }
  }
}

std::optional<decimal9> exact_decimal9(std::uint32_t bits) {
  const std::uint32_t biased_exponent = bits >> 23;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::uint64_t significand = biased_exponent == 0 ? fraction : fraction | (1u << 23);
  const int binary_exponent = biased_exponent == 0 ? -149 : static_cast<int>(biased_exponent) - 150;

  // floor(log10) of the value's leading power of two: the decimal exponent or one below it.
  const int leading_power = binary_exponent + std::bit_width(significand) - 1;
  const int exponent = (leading_power * 78913) >> 18;

  if (biased_exponent != 0) {
    if (const auto fast = decimal9_in_64_bits(significand, binary_exponent, exponent)) {
      return fast;
    }
  }
  return decimal9_in_128_bits(significand, binary_exponent, exponent);
}

}  // namespace

decimal9 to_decimal9(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  if (bits == 0) return {0, 0};
  if (const std::optional<decimal9> exact = exact_decimal9(bits)) return *exact;
  return to_decimal9_by_to_chars(magnitude);
}

decimal9 to_decimal9_by_to_chars(float magnitude) {
  // "d.dddddddde+XX": one digit, the point, eight digits, the exponent.
  std::array<char, 24> text{};
  std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::scientific,
                8);
  std::uint32_t digits = static_cast<std::uint32_t>(text[0] - '0');
  for (int i = 2; i < 10; ++i) digits = digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
  const char* exponent_text = text.data() + 11;
  if (*exponent_text == '+') ++exponent_text;
  int exponent = 0;
  std::from_chars(exponent_text, text.data() + text.size(), exponent);
  return {digits, exponent};
}

}  // namespace orbigrid
