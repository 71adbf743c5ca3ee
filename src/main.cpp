// orbigrid: writes the polar reference grid "orbigrid.cmod" into the current folder.
// It takes no input; any command-line arguments are ignored.

#include "grid.h"
#include "output/line_writer.h"

int main() {
  orbigrid::open_model_file();
  orbigrid::write_grid();
  // The model file is flushed and closed, and checked, as the process ends.
  return 0;
}
