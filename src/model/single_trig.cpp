#include "model/single_trig.h"

#include <cmath>

#include "model/round_to_single.h"

namespace orbigrid {

// For every angle of whole degrees from 0 to 360, the exact sine and cosine lie far (over
// 150,000 double-precision units) from any point halfway between two floats, so a double
// result accurate to a few units rounds once to the correctly rounded float.
float single_sin(float angle) {
  return round_to_single(static_cast<float>(std::sin(static_cast<double>(angle))));
}

float single_cos(float angle) {
  return round_to_single(static_cast<float>(std::cos(static_cast<double>(angle))));
}

}  // namespace orbigrid
