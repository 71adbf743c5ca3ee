// orbigrid: writes the polar reference grid "orbigrid.cmod" into the current folder.
// It takes no input; any command-line arguments are ignored.

#include "model/sections.h"
#include "output/line_writer.h"

int main() {
  using namespace orbigrid;

  constexpr float outer_spoke_radius = 25.2f;
  constexpr float tick_ring_radii[] = {10.1f, 15.1f, 20.1f, 25.0f};

  open_model_file();
  write_header();
  for (int radius = 1; radius <= 25; ++radius) write_circle(static_cast<float>(radius));
  write_spokes(outer_spoke_radius);
  write_00(outer_spoke_radius);
  for (const float radius : tick_ring_radii) write_tics(radius);
  // The model file is flushed and closed, and checked, as the process ends.
  return 0;
}
