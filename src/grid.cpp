/*
 * Runs the section writers in turn, the materials before the meshes that name them by number.
 */
#include "grid.h"

#include "model/sections.h"

namespace orbigrid {

void write_grid() {
  constexpr float outer_spoke_radius = 25.2f;
  // Ticks are 0.2 long: 10.1 centres them on circle 10 (9.9 to 10.1), while 25.0 ends them on
  // circle 25.
  constexpr float tick_ring_radii[] = {10.1f, 15.1f, 20.1f, 25.0f};

  write_header();
  for (int radius = 1; radius <= 25; ++radius) write_circle(static_cast<float>(radius));
  write_spokes(outer_spoke_radius);
  write_00(outer_spoke_radius);
  for (const float radius : tick_ring_radii) write_tics(radius);
}

}  // namespace orbigrid
