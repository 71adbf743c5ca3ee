#pragma once

#include <cstdint>

#include "model/polar_point.h"
#include "output/line_writer.h"

namespace orbigrid {

// Every mesh is one block: its opening lines, its vertex lines, a primitive line naming the
// material, its index lines and a closing line.

// The two-blank line and "mesh".
void write_mesh_start();

// The vertex description and the vertex count.
void write_vertex_description(std::int32_t vertex_count);

// The two-blank line, "mesh", the comment line made of `comment`, the vertex description and
// the vertex count.
template <typename... Comment>
void write_mesh_opening(std::int32_t vertex_count, const Comment&... comment) {
  write_mesh_start();
  write_list_line(comment...);
  write_vertex_description(vertex_count);
}

// One vertex line of the plane z = 0: real x, real y, integer 0.
void write_plane_vertex(plane_point point);

// The " end_mesh" line.
void write_mesh_closing();

}  // namespace orbigrid
