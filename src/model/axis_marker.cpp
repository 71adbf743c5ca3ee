/*
 * Writes a two-vertex mesh whose single segment fills the place that write_spokes leaves undrawn.
 */
#include "model/mesh_block.h"
#include "model/sections.h"
#include "output/line_writer.h"

namespace orbigrid {

void write_00(float radius) {
  write_mesh_opening(2, "# 00");
  write_list_line(0, 0, 0);
  write_list_line(radius, 0, 0);
  write_list_line("linelist 1", 2);
  write_list_line(0, 1);
  write_mesh_closing();
}

}  // namespace orbigrid
