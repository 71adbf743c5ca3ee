/*
 * Plain value types linked by position: a line group picks its material from the model's list and
 * its vertices from its own mesh.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orbigrid::tools {

// What the reader keeps of an ASCII cmod model made of line primitives.

using colour = std::array<float, 3>;

// A property that the block leaves out keeps its default here: black, fully opaque.
struct material {
  colour emissive{0, 0, 0};
  colour diffuse{0, 0, 0};
  float opacity = 1;

  bool operator==(const material&) const = default;
};

struct vertex {
  float x;
  float y;
  float z;

  bool operator==(const vertex&) const = default;
};

enum class line_primitive { line_list, line_strip };

// The reader refuses an index at or past its mesh's vertex count: with 3 vertices, 2 is the
// highest.
struct line_group {
  line_primitive primitive;
  std::uint32_t material;
  std::vector<std::uint32_t> indices;

  bool operator==(const line_group&) const = default;
};

struct mesh {
  std::vector<vertex> vertices;
  std::vector<line_group> groups;

  bool operator==(const mesh&) const = default;
};

// Both lists are empty when the text holds only the signature line.
struct line_model {
  std::vector<material> materials;
  std::vector<mesh> meshes;

  bool operator==(const line_model&) const = default;
};

}  // namespace orbigrid::tools
