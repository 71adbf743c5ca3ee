#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orbigrid::tools {

// What the reader keeps of an ASCII cmod model made of line primitives.

using colour = std::array<float, 3>;

struct material {
  colour emissive{0, 0, 0};
  colour diffuse{0, 0, 0};
  float opacity = 1;
};

struct vertex {
  float x;
  float y;
  float z;
};

enum class line_primitive { line_list, line_strip };

struct line_group {
  line_primitive primitive;
  std::uint32_t material;
  std::vector<std::uint32_t> indices;
};

struct mesh {
  std::vector<vertex> vertices;
  std::vector<line_group> groups;
};

struct line_model {
  std::vector<material> materials;
  std::vector<mesh> meshes;
};

}  // namespace orbigrid::tools
