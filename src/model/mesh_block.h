#pragma once

#include <cstdint>
#include <initializer_list>

#include "model/polar_point.h"
#include "output/line_item.h"

namespace orbigrid {

// Every mesh is one block: its opening lines, its vertex lines, a primitive line naming the
// material, its index lines and a closing line.

// The two-blank line, "mesh", the comment line, the vertex description and the vertex count.
void write_mesh_opening(std::initializer_list<line_item> comment, std::int32_t vertex_count);

// One vertex line of the plane z = 0: real x, real y, integer 0.
void write_plane_vertex(plane_point point);

// The " end_mesh" line.
void write_mesh_closing();

}  // namespace orbigrid
