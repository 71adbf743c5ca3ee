#include "output/decimal9.h"

#include <array>
#include <bit>
#include <charconv>
#include <optional>

namespace orbigrid {
namespace {

constexpr std::uint32_t smallest_nine_digits = 100'000'000;
constexpr std::uint32_t one_past_nine_digits = 1'000'000'000;

// Ten to the powers that keep a 24-bit significand times the power below 2^64.
constexpr int largest_scale = 12;
constexpr std::array<std::uint64_t, largest_scale + 1> powers_of_ten = [] {
  std::array<std::uint64_t, largest_scale + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Rounds `scaled` (the value times 10^(8 − exponent), nine digits before the binary point that
// lies `shift` bits up) to an integer, ties to even.
constexpr decimal9 round_to_nine_digits(std::uint64_t scaled, int shift, int exponent) {
  const std::uint64_t unit = std::uint64_t{1} << shift;
  const std::uint64_t rest = scaled & (unit - 1);
  auto digits = static_cast<std::uint32_t>(scaled >> shift);
  // rest < unit ≤ 2^63, so twice rest cannot wrap.
  const bool round_up = rest * 2 > unit || (rest * 2 == unit && (digits & 1) != 0);
  if (round_up && ++digits == one_past_nine_digits) return {smallest_nine_digits, exponent + 1};
  return {digits, exponent};
}

// Normal values from about 10^-4 up to 2^23, which are nearly all the values a model holds:
// significand × 10^scale is below 2^24 × 10^12 < 2^64, and the binary point lies 1 to 63 bits
// up in it, so the nine digits and the remainder both come out of one exact 64-bit product.
// Empty for the rest, which std::to_chars converts.
std::optional<decimal9> exact_decimal9(std::uint32_t bits) {
  const std::uint32_t biased_exponent = bits >> 23;
  if (biased_exponent == 0) return std::nullopt;
  const std::uint64_t significand = (bits & 0x7FFFFF) | (1u << 23);
  const int shift = 150 - static_cast<int>(biased_exponent);

  // floor(log10) of the value's leading power of two (2^(23 − shift)): the decimal exponent
  // or one below it.
  int exponent = ((23 - shift) * 78913) >> 18;
  const int scale = 8 - exponent;
  if (scale < 0 || scale > largest_scale || shift < 1 || shift > 63) return std::nullopt;

  std::uint64_t scaled = significand * powers_of_ten[scale];
  if ((scaled >> shift) >= one_past_nine_digits) {
    scaled /= 10;  // exact: the scale was one too large, and scaled is a multiple of 10
    ++exponent;
  }
  return round_to_nine_digits(scaled, shift, exponent);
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
