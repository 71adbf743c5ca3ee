/*
 * Writes one mesh of 360 separate segments with two vertices each. Every tick stores its inner
 * vertex, then its outer one, so the tick at 90 degrees uses indices 180 and 181.
 */
#include "model/mesh_block.h"
#include "model/round_to_single.h"
#include "model/sections.h"
#include "output/line_writer.h"

namespace orbigrid {

void write_tics(float radius) {
  constexpr float tick_length = 0.2f;
  constexpr std::int32_t tick_count = 360;
  // Rounded first, so that extra register bits cannot change the products in polar_point.
  const float inner_radius = round_to_single(radius - tick_length);

  write_mesh_opening(2 * tick_count, "# 360 tics");
  for (std::int32_t degrees = 0; degrees < tick_count; ++degrees) {
    write_plane_vertex(polar_point(degrees, inner_radius));
    write_plane_vertex(polar_point(degrees, radius));
  }
  write_list_line("linelist 0", 2 * tick_count);
  for (std::int32_t inner = 0; inner < 2 * tick_count; inner += 2) {
    write_list_line(inner, inner + 1);
  }
  write_mesh_closing();
}

}  // namespace orbigrid
