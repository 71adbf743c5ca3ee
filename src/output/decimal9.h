#pragma once

#include <cstdint>

namespace orbigrid {

// A non-negative value rounded to nine significant decimal digits:
// digits × 10^(exponent − 8), with digits in [100000000, 999999999], or digits 0 for zero.
struct decimal9 {
  std::uint32_t digits;
  int exponent;

  friend bool operator==(const decimal9&, const decimal9&) = default;
};

// Rounds a finite, non-negative (sign bit clear) value to nearest, ties to even, on its exact
// binary value. Normal values from about 1.9e-9 up to 2^21 take an exact 64-bit integer path;
// the rest go to std::to_chars.
decimal9 to_decimal9(float magnitude);

// The same rounding done by std::to_chars alone: the reference the fast path must equal.
decimal9 to_decimal9_by_to_chars(float magnitude);

}  // namespace orbigrid
