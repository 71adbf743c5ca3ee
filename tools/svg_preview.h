#pragma once

#include <string>

#include "line_model.h"

namespace orbigrid::tools {

// An SVG picture of the model seen from above (+z): x to the right, y up, scaled to fit a
// square canvas. Every segment is drawn in its material's diffuse colour, on a dark
// background like Celestia's sky.
std::string svg_top_view(const line_model& model);

}  // namespace orbigrid::tools
