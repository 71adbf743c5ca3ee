#include "model/polar_point.h"

#include "model/single_trig.h"

namespace orbigrid {

plane_point polar_point(std::int32_t degrees, float radius) {
  const float angle = static_cast<float>(degrees) * deg_to_rad;
  return {single_cos(angle) * radius, single_sin(angle) * radius};
}

}  // namespace orbigrid
