/*
 * Writes the signature and the material blocks that open the model. A mesh picks its material by
 * the block's position, counted from 0, so "linelist 1" in write_00 means the second block, and
 * reordering the blocks would recolour the meshes.
 */
#include "model/sections.h"
#include "output/line_writer.h"

namespace orbigrid {

void write_header() {
  // Written plain because a list line starts with a blank, and the signature must be the file's
  // very first characters.
  write_plain_line("#celmodel__ascii");
  write_list_line("# cmod orbigrid for Celestia v1.6.1");
  write_list_line("# j.vemr 03jan2018");

  write_list_line("material\t\t# 0 = grid and circles");
  write_list_line("emissive 0.3 0.3 0.3");
  write_list_line("diffuse  0.3 0.3 0.3");
  write_list_line("opacity 1");
  write_list_line("end_material");

  write_list_line("material\t\t# 1 = arrow pointing toward origin (x axis)");
  write_list_line("emissive 1 0 0");
  write_list_line("diffuse  1 0 0");
  write_list_line("opacity 1");
  write_list_line("end_material");

  write_list_line("material\t\t# 2 = 5 & 10 degree fiducials");
  write_list_line("emissive  0.5 0.5 0.5");
  write_list_line("diffuse   0.5 0.5 0.5");
  write_list_line("opacity 1");
  write_list_line("end_material");
}

}  // namespace orbigrid
