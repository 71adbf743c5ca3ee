#pragma once

#include <cstdint>

namespace orbigrid {

// π/180 rounded to single precision (bits 0x3C8EFA35).
inline constexpr float deg_to_rad = 0.017453292f;

struct plane_point {
  float x;
  float y;
};

// The point at `degrees` and `radius` in the plane z = 0, computed in single precision
// throughout: angle = degrees × deg_to_rad, x = cos(angle) × radius, y = sin(angle) × radius,
// each step rounded to single precision. At 90 degrees the angle lies just past π/2, so x is
// -4.37113883E-08 × radius rather than zero.
plane_point polar_point(std::int32_t degrees, float radius);

}  // namespace orbigrid
