/*
 * Turns a line model into SVG text in two passes over the same meshes and groups. The first pass
 * gathers the extent of the referenced vertices, which fixes one scale and centre in the mapping;
 * the second writes one element per group through that mapping. The extent has to be complete
 * before any point is converted, since each pixel position depends on it.
 */
#include "svg_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orbigrid::tools {
namespace {

constexpr double canvas_size = 800;
constexpr double margin = 16;
constexpr const char* background = "#000000";

// Starts inverted, with min at +infinity and max at -infinity, so the first included point sets
// all four sides and an untouched box reports empty.
struct bounds {
  double min_x = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void include(const vertex& point) {
    min_x = std::min(min_x, double{point.x});
    max_x = std::max(max_x, double{point.x});
    min_y = std::min(min_y, double{point.y});
    max_y = std::max(max_y, double{point.y});
  }
  bool empty() const { return min_x > max_x; }
};

// Only the vertices that some segment uses count towards the picture's extent.
bounds drawn_bounds(const line_model& model) {
  bounds extent;
  for (const mesh& each : model.meshes) {
    for (const line_group& group : each.groups) {
      for (const std::uint32_t index : group.indices) extent.include(each.vertices[index]);
    }
  }
  return extent;
}

// Maps model x and y to canvas pixels, y flipped, the drawing centred in the canvas.
class canvas_mapping {
 public:
  explicit canvas_mapping(const bounds& extent) {
    // With nothing to draw, the infinite limits would give a NaN centre, so the defaults stay.
    if (extent.empty()) return;
    const double span = std::max(extent.max_x - extent.min_x, extent.max_y - extent.min_y);
    // The longer side sets the scale for both axes, keeping proportions. An x range of -2 to 2
    // with a smaller y range gives 768 / 4 = 192, so x = 2 lands at 400 + 384 = 784, exactly the
    // margin from the edge. A zero span, as with a single point, would divide by zero.
    scale_ = span > 0 ? (canvas_size - 2 * margin) / span : 1;
    centre_x_ = (extent.min_x + extent.max_x) / 2;
    centre_y_ = (extent.min_y + extent.max_y) / 2;
  }

  // "x,y" in pixels with two decimals.
  std::string point(const vertex& at) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f", canvas_size / 2 + (at.x - centre_x_) * scale_,
                  canvas_size / 2 - (at.y - centre_y_) * scale_);
    return text;
  }

 private:
  double scale_ = 1;
  double centre_x_ = 0;
  double centre_y_ = 0;
};

std::string hex_colour(const colour& rgb) {
  char text[8];
  const auto channel = [](float value) {
    return static_cast<int>(std::lround(std::clamp(double{value}, 0.0, 1.0) * 255));
  };
  // Clamping keeps each channel to two digits, so the text fills the 8 bytes exactly with its
  // terminator; 0.5 becomes 128, written 80.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(rgb[0]), channel(rgb[1]),
                channel(rgb[2]));
  return text;
}

std::string strip_element(const mesh& each, const line_group& group, const canvas_mapping& to,
                          const std::string& stroke) {
  std::string points;
  for (const std::uint32_t index : group.indices) {
    if (!points.empty()) points += ' ';
    points += to.point(each.vertices[index]);
  }
  return "<polyline stroke=\"" + stroke + "\" points=\"" + points + "\"/>\n";
}

std::string list_element(const mesh& each, const line_group& group, const canvas_mapping& to,
                         const std::string& stroke) {
  std::string path;
  // Indices are taken in pairs, each its own move and line. Writing i + 1 < size avoids unsigned
  // wrap-around on an empty group and drops an unpaired last index.
  for (std::size_t i = 0; i + 1 < group.indices.size(); i += 2) {
    path += 'M' + to.point(each.vertices[group.indices[i]]);
    path += 'L' + to.point(each.vertices[group.indices[i + 1]]);
  }
  return "<path stroke=\"" + stroke + "\" d=\"" + path + "\"/>\n";
}

}  // namespace

std::string svg_top_view(const line_model& model) {
  const canvas_mapping to(drawn_bounds(model));
  // The cast gives "800" rather than "800.000000".
  const std::string size = std::to_string(static_cast<int>(canvas_size));
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" +
                    size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
  // SVG paints in document order, so the background must precede the lines.
  svg += "<rect width=\"" + size + "\" height=\"" + size + "\" fill=\"" + background + "\"/>\n";
  svg +=
      "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const mesh& each : model.meshes) {
    for (const line_group& group : each.groups) {
      const std::string stroke = hex_colour(model.materials[group.material].diffuse);
      svg += group.primitive == line_primitive::line_strip ? strip_element(each, group, to, stroke)
                                                           : list_element(each, group, to, stroke);
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace orbigrid::tools
