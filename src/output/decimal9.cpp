#include "output/decimal9.h"

#include <array>
#include <bit>
#include <charconv>

namespace orbigrid {
namespace {

constexpr std::uint32_t smallest_nine_digits = 100'000'000;
constexpr std::uint32_t one_past_nine_digits = 1'000'000'000;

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

// floor(log10(2^power)) for |power| < 1650: the decimal exponent of a value whose leading
// power of two is 2^power, or one below it.
constexpr int decimal_exponent_estimate(int power) {
  return (power * 78913) >> 18;
}

// The value is significand × 2^-shift, with significand a 24-bit integer. Times 10^scale, it
// is exact in 64 bits when 10^scale ≤ 10^12 (2^24 × 10^12 < 2^64), and the nine digits lie
// above the binary point when shift ≥ 1. The biased exponents for which both hold run
// from first_exact to last_exact; adding up to half a unit, 2^(shift − 1) ≤ 2^35 there,
// still fits as well.
constexpr bool converts_exactly(std::uint32_t biased_exponent) {
  const int shift = 150 - static_cast<int>(biased_exponent);
  const int scale = 8 - decimal_exponent_estimate(23 - shift);
  return biased_exponent != 0 && shift >= 1 && scale >= 0 && scale <= largest_scale;
}
constexpr std::uint32_t first_exact = [] {
  std::uint32_t biased_exponent = 0;
  while (!converts_exactly(biased_exponent)) ++biased_exponent;
  return biased_exponent;
}();
constexpr std::uint32_t last_exact = [] {
  std::uint32_t biased_exponent = first_exact;
  while (converts_exactly(biased_exponent + 1)) ++biased_exponent;
  return biased_exponent;
}();
static_assert(first_exact == 114 && last_exact == 149);  // about 1.2e-4 up to 2^23

// What the conversion needs of each binade it converts, worked out once.
struct binade {
  int shift;                    // the value is significand × 2^-shift
  int exponent;                 // the decimal exponent of the binade's smallest value
  std::uint64_t scale;          // 10^(8 − exponent)
  std::uint64_t ten_digits;     // 10^9 × 2^shift: a product from here on has one digit more
  std::uint64_t half_less_one;  // 2^(shift − 1) − 1
};
// 10^9 × 2^shift, or the largest 64-bit value where that does not fit and no product reaches
// it anyway.
constexpr std::uint64_t ten_digit_products_from(int shift) {
  const std::uint64_t limit = ~std::uint64_t{0} >> shift;
  return one_past_nine_digits > limit ? ~std::uint64_t{0}
                                      : std::uint64_t{one_past_nine_digits} << shift;
}

constexpr std::array<binade, last_exact - first_exact + 1> binades = [] {
  std::array<binade, last_exact - first_exact + 1> table{};
  for (std::uint32_t biased_exponent = first_exact; biased_exponent <= last_exact;
       ++biased_exponent) {
    const int shift = 150 - static_cast<int>(biased_exponent);
    const int exponent = decimal_exponent_estimate(23 - shift);
    table[biased_exponent - first_exact] = {shift, exponent, powers_of_ten[8 - exponent],
                                            ten_digit_products_from(shift),
                                            (std::uint64_t{1} << (shift - 1)) - 1};
  }
  return table;
}();

decimal9 exact_decimal9(std::uint32_t bits) {
  const binade& range = binades[(bits >> 23) - first_exact];
  const int shift = range.shift;
  const std::uint64_t half_less_one = range.half_less_one;
  const std::uint64_t significand = (bits & 0x7FFFFF) | (1u << 23);
  int exponent = range.exponent;
  std::uint64_t scaled = significand * range.scale;
  if (scaled >= range.ten_digits) [[unlikely]] {
    // The value has one digit more before the point than the binade's smallest.
    ++exponent;
    scaled = significand * (range.scale / 10);
  }
  // To nearest, ties to even: half a unit is added, less one when the kept digits are even,
  // so that an exact half rounds up from an odd last digit only.
  const std::uint64_t odd = (scaled >> shift) & 1;
  const auto digits = static_cast<std::uint32_t>((scaled + half_less_one + odd) >> shift);
  if (digits == one_past_nine_digits) [[unlikely]]
    return {smallest_nine_digits, exponent + 1};
  return {digits, exponent};
}

}  // namespace

decimal9 to_decimal9(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  if ((bits >> 23) - first_exact <= last_exact - first_exact) [[likely]] {
    return exact_decimal9(bits);
  }
  if (bits == 0) return {0, 0};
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
