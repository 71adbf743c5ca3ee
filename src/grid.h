#pragma once

namespace orbigrid {

// Writes every section of the model through the line writer, in file order: the header,
// the 25 circles, the spokes, the axis marker and the four tick rings.
void write_grid();

}  // namespace orbigrid
