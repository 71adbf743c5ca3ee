#include "output/decimal9.h"

#include <array>
#include <bit>
#include <charconv>

namespace orbigrid {
namespace {

constexpr std::uint32_t smallest_nine_digits = 100'000'000;
constexpr std::uint32_t one_past_nine_digits = 1'000'000'000;

constexpr std::uint64_t largest_64_bit = ~std::uint64_t{0};
constexpr std::uint64_t largest_significand = (std::uint64_t{1} << 24) - 1;

// floor(log10(2^power)) for |power| < 1650: the decimal exponent of a value whose leading
// power of two is 2^power, or one below it.
constexpr int decimal_exponent_estimate(int power) {
  return (power * 78913) >> 18;
}

constexpr std::uint64_t power_of_five(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 5;
  return power;
}

// The nine digits of significand × 2^(biased exponent − 150) are the value times 10^scale,
// rounded to an integer, for scale = 8 − exponent. As 10^scale = 5^scale × 2^scale, that is
// significand × 5^scale, a 64-bit product for scale ≤ 17, shifted right by
// shift = 150 − biased exponent − scale bits, with rounding. When the value has one digit more
// than its binade's estimate, the scale is one less: the product divided by 5 (exact, as
// scale ≥ 1) and the shift one more.
struct binade {
  int shift;                    // for the estimated exponent
  int exponent;                 // the estimate: the exponent of the binade's smallest value
  std::uint64_t power_of_five;  // 5^(8 − exponent)
  std::uint64_t ten_digits;     // 10^9 × 2^shift: from here on the value has one digit more
  std::uint64_t half_less_one;  // 2^(shift − 1) − 1
};

constexpr binade binade_of(std::uint32_t biased_exponent) {
  const int exponent = decimal_exponent_estimate(static_cast<int>(biased_exponent) - 127);
  const int scale = 8 - exponent;
  const int shift = 150 - static_cast<int>(biased_exponent) - scale;
  if (scale < 1 || scale > 17 || shift < 1 || shift > 62) return {0, 0, 0, 0, 0};
  const std::uint64_t ten_digits = one_past_nine_digits > (largest_64_bit >> shift)
                                       ? largest_64_bit  // no product reaches it
                                       : std::uint64_t{one_past_nine_digits} << shift;
  return {shift, exponent, power_of_five(scale), ten_digits, (std::uint64_t{1} << (shift - 1)) - 1};
}

// Whether every value of the binade converts in 64 bits: a normal binade whose product fits,
// and whose product plus half a unit still fits, with the estimated exponent and with one
// more digit.
constexpr bool converts_exactly(std::uint32_t biased_exponent) {
  const binade range = binade_of(biased_exponent);
  if (biased_exponent == 0 || range.power_of_five == 0) return false;
  const std::uint64_t largest_product = largest_significand * range.power_of_five;
  if (largest_product / range.power_of_five != largest_significand) return false;
  const std::uint64_t half_with_one_digit_more = 2 * range.half_less_one + 2;
  return largest_product <= largest_64_bit - range.half_less_one - 1 &&
         largest_product / 5 <= largest_64_bit - half_with_one_digit_more;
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
static_assert(first_exact == 98 && last_exact == 147);  // about 1.9e-9 up to 2^21

constexpr std::array<binade, last_exact - first_exact + 1> binades = [] {
  std::array<binade, last_exact - first_exact + 1> table{};
  for (std::uint32_t biased_exponent = first_exact; biased_exponent <= last_exact;
       ++biased_exponent) {
    table[biased_exponent - first_exact] = binade_of(biased_exponent);
  }
  return table;
}();

decimal9 exact_decimal9(std::uint32_t bits) {
  const binade& range = binades[(bits >> 23) - first_exact];
  int shift = range.shift;
  std::uint64_t half_less_one = range.half_less_one;
  int exponent = range.exponent;
  const std::uint64_t significand = (bits & 0x7FFFFF) | (1u << 23);
  std::uint64_t scaled = significand * range.power_of_five;
  if (scaled >= range.ten_digits) [[unlikely]] {
    // One digit more before the point than the binade's smallest value has.
    ++exponent;
    scaled /= 5;
    ++shift;
    half_less_one = 2 * half_less_one + 1;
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
