#include "model/mesh_block.h"
#include "model/sections.h"
#include "output/line_writer.h"

namespace orbigrid {

void write_circle(float radius) {
  constexpr std::int32_t vertex_count = 360;  // a multiple of 4, for the index lines below

  write_mesh_opening(vertex_count, "# circle", radius);
  for (std::int32_t degrees = 1; degrees <= vertex_count; ++degrees) {
    write_plane_vertex(polar_point(degrees, radius));
  }
  write_list_line("linestrip 0", vertex_count + 1);
  for (std::int32_t first = 0; first < vertex_count; first += 4) {
    write_list_line(first, first + 1, first + 2, first + 3);
  }
  write_list_line(0);  // back to the first vertex: the strip is closed
  write_mesh_closing();
}

}  // namespace orbigrid
