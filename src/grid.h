#pragma once

namespace orbigrid {

// Writes every section of the model through the line writer, in file order: the header,
// the circles, the spokes, the axis marker and the tick rings.
void write_grid();

}  // namespace orbigrid
