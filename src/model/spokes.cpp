#include "model/mesh_block.h"
#include "model/sections.h"
#include "output/line_writer.h"

namespace orbigrid {

void write_spokes(float radius) {
  constexpr float hub_radius = 0.9f;
  constexpr std::int32_t spoke_count = 72;
  constexpr std::int32_t degrees_apart = 5;

  write_mesh_opening(2 * spoke_count, "# 360/5 spokes");
  std::int32_t vertex_total = 0;
  for (std::int32_t spoke = 0; spoke < spoke_count; ++spoke) {
    const std::int32_t degrees = spoke * degrees_apart;
    write_plane_vertex(polar_point(degrees, hub_radius));
    write_plane_vertex(polar_point(degrees, radius));
    vertex_total += 2;
  }
  // Spoke 0 (vertices 0 and 1) lies under the axis marker and is left out of the segments.
  write_list_line("linelist 0", vertex_total - 2);
  for (std::int32_t hub = 2; hub < vertex_total; hub += 2) write_list_line(hub, hub + 1);
  write_mesh_closing();
}

}  // namespace orbigrid
