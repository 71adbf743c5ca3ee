/*
 * Holds the lines that meshes share; between opening and closing, the caller must write exactly as
 * many vertices as it announced.
 */
#include "model/mesh_block.h"

#include "output/line_writer.h"

namespace orbigrid {

void write_mesh_start() {
  // The list line's own leading blank makes this two blanks.
  write_list_line(" ");
  write_list_line("mesh");
}

void write_vertex_description(std::int32_t vertex_count) {
  write_list_line("vertexdesc");
  write_list_line("position f3");
  write_list_line("end_vertexdesc");
  write_list_line("vertices   ", vertex_count);
}

void write_plane_vertex(plane_point point) {
  write_list_line(point.x, point.y, 0);
}

void write_mesh_closing() {
  write_list_line(" end_mesh");
}

}  // namespace orbigrid
