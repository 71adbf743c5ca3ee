// The generated model as a reader that shares no code with the writer sees it: its
// materials, its meshes in order, their counts and what their vertices describe.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "line_model_reader.h"
#include "support/model_output.h"

namespace orbigrid::tools {
namespace {

// Checks the parsed model's materials, mesh counts, index patterns and vertex distances. The tests
// share one constant model, which generated() parses on its first call and then keeps, so they may
// run alone or in any order. They find a mesh by its position: 0 to 24 are the circles, 25 the
// spokes, 26 the axis marker and 27 to 30 the tick rings. A mesh added to or moved in
// expected_meshes() therefore shifts the fixed positions that the later tests use.
const line_model& generated() {
  static const line_model model = read_line_model(testing::generated_model());
  return model;
}

// One row per mesh. The kind is only a label for failure messages and is not compared with the
// model.
struct expected_mesh {
  const char* kind;
  std::size_t vertices;
  line_primitive primitive;
  std::uint32_t material;
  std::size_t indices;
};

// Circles, spokes, axis marker, tick rings: the order the program writes them in.
std::vector<expected_mesh> expected_meshes() {
  // A strip needs 361 indices for 360 vertices, as the last one goes back to the first vertex.
  std::vector<expected_mesh> meshes(25, {"circle", 360, line_primitive::line_strip, 0, 361});
  // 72 spokes of two vertices make 144; the indices skip one spoke's pair, which leaves 142.
  meshes.push_back({"spokes", 144, line_primitive::line_list, 0, 142});
  meshes.push_back({"axis marker", 2, line_primitive::line_list, 1, 2});
  meshes.insert(meshes.end(), 4, {"tick ring", 720, line_primitive::line_list, 0, 720});
  return meshes;
}

float distance_from_origin(const vertex& point) {
  return std::hypot(point.x, point.y);
}

TEST(ModelStructure, ThreeMaterials) {
  const std::vector<material>& materials = generated().materials;
  ASSERT_EQ(materials.size(), 3u);
  const colour grid_grey{0.3f, 0.3f, 0.3f}, red{1, 0, 0}, light_grey{0.5f, 0.5f, 0.5f};
  EXPECT_EQ(materials[0].diffuse, grid_grey);
  EXPECT_EQ(materials[0].emissive, grid_grey);
  EXPECT_EQ(materials[1].diffuse, red);
  EXPECT_EQ(materials[1].emissive, red);
  EXPECT_EQ(materials[2].diffuse, light_grey);
  EXPECT_EQ(materials[2].emissive, light_grey);
  for (const material& each : materials) EXPECT_EQ(each.opacity, 1);
}

TEST(ModelStructure, MeshesInOrderWithTheirCounts) {
  const std::vector<mesh>& meshes = generated().meshes;
  const std::vector<expected_mesh> expected = expected_meshes();
  // Fatal on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(meshes.size(), expected.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "mesh " << i << ", " << expected[i].kind);
    EXPECT_EQ(meshes[i].vertices.size(), expected[i].vertices);
    ASSERT_EQ(meshes[i].groups.size(), 1u);
    const line_group& group = meshes[i].groups[0];
    EXPECT_EQ(group.primitive, expected[i].primitive);
    EXPECT_EQ(group.material, expected[i].material);
    EXPECT_EQ(group.indices.size(), expected[i].indices);
    for (const std::uint32_t index : group.indices) EXPECT_LT(index, meshes[i].vertices.size());
    for (const vertex& point : meshes[i].vertices) EXPECT_EQ(point.z, 0);
  }
}

TEST(ModelStructure, CirclesOfRadiusOneToTwentyFiveClosedOnTheirFirstVertex) {
  for (int radius = 1; radius <= 25; ++radius) {
    SCOPED_TRACE(radius);
    const mesh& circle = generated().meshes[radius - 1];
    for (const vertex& point : circle.vertices) {
      // The tolerance grows with the radius, as float rounding does: 4e-7 at radius 1, 1e-5 at
      // radius 25.
      EXPECT_NEAR(distance_from_origin(point), radius, 4e-7 * radius);
    }
    const std::vector<std::uint32_t>& strip = circle.groups[0].indices;
    for (std::uint32_t i = 0; i < 360; ++i) EXPECT_EQ(strip[i], i);
    EXPECT_EQ(strip.back(), 0u);
  }
}

TEST(ModelStructure, SpokesLeaveZeroDegreesToTheRedAxisMarker) {
  const mesh& spokes = generated().meshes[25];
  // Vertices 0 and 1, the spoke at zero degrees, are stored but no index may draw them, or grey
  // would overlap the red marker.
  for (const std::uint32_t index : spokes.groups[0].indices) EXPECT_GE(index, 2u);
  EXPECT_NEAR(distance_from_origin(spokes.vertices[0]), 0.9f, 1e-6);
  EXPECT_NEAR(distance_from_origin(spokes.vertices[1]), 25.2f, 1e-5);

  const mesh& axis = generated().meshes[26];
  EXPECT_EQ(axis.vertices[0].x, 0);
  EXPECT_EQ(axis.vertices[1].x, 25.2f);
  EXPECT_EQ(axis.vertices[1].y, 0);
}

TEST(ModelStructure, OnlyTheAxisMarkerIsRedAndNothingUsesTheLightGrey) {
  const std::vector<mesh>& meshes = generated().meshes;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    for (const line_group& group : meshes[i].groups) {
      // Compares two truth values, so it fails both when mesh 26 is not red and when another mesh
      // is.
      EXPECT_EQ(group.material == 1, i == 26) << "mesh " << i;
      EXPECT_NE(group.material, 2u) << "mesh " << i;
    }
  }
}

TEST(ModelStructure, TickRingsReachInwardTwoTenthsFromTheirRadius) {
  const float outer_radii[] = {10.1f, 15.1f, 20.1f, 25.0f};
  for (int ring = 0; ring < 4; ++ring) {
    SCOPED_TRACE(outer_radii[ring]);
    const mesh& ticks = generated().meshes[27 + ring];
    for (std::size_t tick = 0; tick < 360; ++tick) {
      // Each tick is a pair, inner end first: tick 359 is vertices 718 and 719.
      EXPECT_NEAR(distance_from_origin(ticks.vertices[2 * tick]), outer_radii[ring] - 0.2f, 1e-5);
      EXPECT_NEAR(distance_from_origin(ticks.vertices[2 * tick + 1]), outer_radii[ring], 1e-5);
    }
  }
}

}  // namespace
}  // namespace orbigrid::tools
