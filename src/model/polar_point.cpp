#include "model/polar_point.h"

#include <array>

#include "model/round_to_single.h"
#include "model/single_trig.h"

namespace orbigrid {
namespace {

struct unit_vector {
  float cos;
  float sin;
};

// Rounded before sine and cosine widen it to double: any extra bits would change their results.
float angle_of(std::int32_t degrees) {
  return round_to_single(static_cast<float>(degrees) * deg_to_rad);
}

// The grid uses only whole degrees from 0 to 360, each many times over: their cosines and
// sines are computed once, as the program starts.
constexpr std::int32_t whole_degrees = 361;

const std::array<unit_vector, whole_degrees> whole_degree_vectors = [] {
  std::array<unit_vector, whole_degrees> table{};
  for (std::int32_t degrees = 0; degrees < whole_degrees; ++degrees) {
    table[degrees] = {single_cos(angle_of(degrees)), single_sin(angle_of(degrees))};
  }
  return table;
}();

unit_vector unit_vector_at(std::int32_t degrees) {
  if (degrees >= 0 && degrees < whole_degrees) return whole_degree_vectors[degrees];
  return {single_cos(angle_of(degrees)), single_sin(angle_of(degrees))};
}

}  // namespace

// Each coordinate is one product, rounded once, as the model's values are defined.
plane_point polar_point(std::int32_t degrees, float radius) {
  const unit_vector direction = unit_vector_at(degrees);
  return {round_to_single(direction.cos * radius), round_to_single(direction.sin * radius)};
}

}  // namespace orbigrid
