// The grid as the texts describe it, the README, the manual page, the add-on's catalog and
// README, the Debian package's description and the developer's guide, against the model the
// built program writes, read with the reader that shares no code with it: a change to the
// geometry must bring the texts along. (Their byte counts and digests are
// check_model_texts.cmake's.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "line_model_reader.h"
#include "support/model_output.h"
#include "support/temp_folder.h"

namespace orbigrid::tools {
namespace {

const std::filesystem::path source_dir = ORBIGRID_SOURCE_DIR;

// What the texts state of the grid, measured on the model as the reader sees it. Each mesh is
// found by what it is, not by where it stands, so that a change to one part of the grid (a
// circle more) leaves the measures of the others, and the texts that state them, as they were:
// the circles are the line strips, the axis marker is the mesh drawn in red (material 1), the
// spokes are the other line list with the longest segments, and the rest are the tick rings.
// The grid's reach is the distance of its farthest vertex from the origin, of whichever mesh.
struct grid_measures {
  double circle_count = 0, first_circle = 0, last_circle = 0;
  double spoke_degrees = 0, hub = 0, reach = 0, axis_end = 0, grid_reach = 0;
  double tick_length = 0, ring_1 = 0, ring_2 = 0, ring_3 = 0, ring_4 = 0;
  double grid_grey = 0, unused_grey = 0;
  double material_count = 0, mesh_count = 0;
};

double distance_from_origin(const vertex& point) {
  return std::hypot(double{point.x}, double{point.y});
}

// The length of a line list's first segment.
double first_segment_length(const mesh& lines) {
  return distance_from_origin(lines.vertices.at(1)) - distance_from_origin(lines.vertices.at(0));
}

grid_measures measured() {
  const line_model model = read_line_model(testing::generated_model());
  grid_measures measures;
  std::vector<const mesh*> circles, lines;
  const mesh* axis_marker = nullptr;
  for (const mesh& each : model.meshes) {
    for (const vertex& point : each.vertices) {
      measures.grid_reach = std::max(measures.grid_reach, distance_from_origin(point));
    }
    const line_group& group = each.groups.at(0);
    if (group.primitive == line_primitive::line_strip) {
      circles.push_back(&each);
    } else if (group.material == 1) {
      axis_marker = &each;
    } else {
      lines.push_back(&each);
    }
  }
  if (circles.empty() || axis_marker == nullptr || lines.size() < 5) {
    ADD_FAILURE() << "the model lacks circles, an axis marker, spokes or four tick rings";
    return measures;
  }
  measures.circle_count = static_cast<double>(circles.size());
  measures.first_circle = distance_from_origin(circles.front()->vertices.at(0));
  measures.last_circle = distance_from_origin(circles.back()->vertices.at(0));
  measures.axis_end = axis_marker->vertices.at(1).x;
  // The spokes first, then the tick rings from the innermost out.
  std::sort(lines.begin(), lines.end(), [](const mesh* a, const mesh* b) {
    return first_segment_length(*a) > first_segment_length(*b);
  });
  std::sort(lines.begin() + 1, lines.end(), [](const mesh* a, const mesh* b) {
    return distance_from_origin(a->vertices.at(1)) < distance_from_origin(b->vertices.at(1));
  });
  const mesh& spokes = *lines.front();
  measures.hub = distance_from_origin(spokes.vertices.at(0));
  measures.reach = distance_from_origin(spokes.vertices.at(1));
  const vertex& second_spoke = spokes.vertices.at(3);
  measures.spoke_degrees = std::atan2(second_spoke.y, second_spoke.x) * 180 / std::numbers::pi;
  double* const rings[] = {&measures.ring_1, &measures.ring_2, &measures.ring_3, &measures.ring_4};
  for (int ring = 0; ring < 4; ++ring) {
    const mesh& ticks = *lines.at(ring + 1);
    *rings[ring] = distance_from_origin(ticks.vertices.at(1));
    measures.tick_length = first_segment_length(ticks);
  }
  measures.material_count = static_cast<double>(model.materials.size());
  measures.mesh_count = static_cast<double>(model.meshes.size());
  measures.grid_grey = model.materials.at(0).diffuse[0];
  measures.unused_grey = model.materials.at(2).diffuse[0];
  return measures;
}

// A figure of a statement: what it is, for the message, and the measure it must be.
struct figure {
  const char* what;
  double grid_measures::*measure;
};

// A statement of the texts: its pattern, whose groups are the figures it states, in order, and
// where those live in the sources.
struct statement {
  const char* what;
  const char* pattern;
  std::vector<figure> figures;
  const char* source;
};

// The model's value as a text would write it, to as many decimals as `stated` has (a count, as
// a whole number), or to more where that would read as `stated` itself.
std::string as_written(double value, const std::string& stated) {
  const std::size_t point = stated.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(stated.size() - point - 1);
  std::string written;
  for (int digits = decimals; digits <= decimals + 9; ++digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    written = out.str();
    if (written != stated) break;
  }
  return written;
}

const statement circles{"the circles",
                        R"((\d+) circles,?\s+of\s+radius\s+(NUMBER)\s+to\s+(NUMBER))",
                        {{"the number of circles", &grid_measures::circle_count},
                         {"the first circle's radius", &grid_measures::first_circle},
                         {"the last circle's radius", &grid_measures::last_circle}},
                        "src/grid.cpp"};
const statement circle_count{"the number of circles",
                             R"((\d+) circles)",
                             {{"the number of circles", &grid_measures::circle_count}},
                             "src/grid.cpp"};
// In astronomical units, which the catalog makes one model unit each.
const statement circles_out_to{"how far out the circles go",
                               R"(out\s+to\s+(NUMBER)\s+AU)",
                               {{"the last circle's radius", &grid_measures::last_circle}},
                               "src/grid.cpp"};
const statement spokes{
    "the spokes",
    R"(spokes\s+every\s+(NUMBER)\s+degrees,?\s+from\s+radius\s+(NUMBER)\s+to\s+(NUMBER))",
    {{"the spokes' spacing in degrees", &grid_measures::spoke_degrees},
     {"the spokes' inner radius", &grid_measures::hub},
     {"the spokes' outer radius", &grid_measures::reach}},
    "src/model/spokes.cpp, src/grid.cpp"};
const statement spoke_spacing{"the spokes' spacing",
                              R"(spokes\s+every\s+(NUMBER)\s+degrees)",
                              {{"the spokes' spacing in degrees", &grid_measures::spoke_degrees}},
                              "src/model/spokes.cpp"};
const statement axis_marker{"the axis marker's end",
                            R"(along\s+the\s+\+x\s+axis,\s+from\s+the\s+origin\s+to\s+(NUMBER))",
                            {{"the axis marker's end", &grid_measures::axis_end}},
                            "src/grid.cpp"};
const statement tick_rings{
    "the tick rings",
    R"(tick\s+marks,?(?:\s+\d+(?:\.\d+)?\s+long,)?\s+ending\s+at\s+radius\s+(NUMBER),\s+(NUMBER),\s+(NUMBER)\s+and\s+(NUMBER))",
    {{"the first tick ring's radius", &grid_measures::ring_1},
     {"the second tick ring's radius", &grid_measures::ring_2},
     {"the third tick ring's radius", &grid_measures::ring_3},
     {"the fourth tick ring's radius", &grid_measures::ring_4}},
    "src/grid.cpp"};
const statement tick_length{"the ticks' length",
                            R"(tick\s+marks,\s+(NUMBER)\s+long)",
                            {{"the ticks' length", &grid_measures::tick_length}},
                            "src/model/tics.cpp"};
const statement grid_reach{
    "the grid's reach",
    R"((NUMBER)\s+model\s+units)",
    {{"the farthest vertex's distance from the origin", &grid_measures::grid_reach}},
    "src/grid.cpp"};
const statement materials{
    "the materials' greys",
    // [^()]* rather than .*: libstdc++'s matcher recurses once a character, and .* would run
    // to the end of the text before backing up, deeper than the stack goes.
    R"(grey\s+\((NUMBER)\)\s+for\s+the\s+grid,[^()]*lighter\s+grey\s+\((NUMBER)\))",
    {{"the grid's grey", &grid_measures::grid_grey},
     {"the unused material's grey", &grid_measures::unused_grey}},
    "src/model/header.cpp"};
const statement parts{"the materials and meshes",
                      R"((\d+)\s+materials,\s+(\d+)\s+meshes)",
                      {{"the number of materials", &grid_measures::material_count},
                       {"the number of meshes", &grid_measures::mesh_count}},
                      "src/grid.cpp, src/model/header.cpp"};

struct described_text {
  const char* file;
  std::vector<const statement*> statements;
};

const std::vector<described_text> texts = {
    {"README.md", {&circles, &spokes, &tick_rings, &materials, &grid_reach, &circles_out_to}},
    {"man/orbigrid.1", {&circles, &spokes, &axis_marker, &tick_rings, &tick_length, &materials}},
    {"packaging/debian/control", {&circle_count, &spoke_spacing}},
    {"addon/README.txt", {&circle_count, &circles_out_to, &spoke_spacing, &grid_reach}},
    {"addon/orbigrid.ssc", {&circles_out_to}},
    {"docs/DEVELOPMENT.md", {&circle_count, &parts}},
};

TEST(ModelTexts, StateTheGridThatTheProgramWrites) {
  const grid_measures measures = measured();
  for (const described_text& text : texts) {
    SCOPED_TRACE(text.file);
    std::string content = testing::read_file(source_dir / text.file);
    std::replace(content.begin(), content.end(), '\r', ' ');
    for (const statement* said : text.statements) {
      const std::regex pattern(
          std::regex_replace(said->pattern, std::regex("NUMBER"), R"(\d+(?:\.\d+)?)"));
      // The text with its line ends as blanks, so that a statement may span lines.
      std::string joined = content;
      std::replace(joined.begin(), joined.end(), '\n', ' ');
      const auto first = std::sregex_iterator(joined.begin(), joined.end(), pattern);
      EXPECT_TRUE(first != std::sregex_iterator())
          << text.file << " no longer states " << said->what
          << " as this test reads it: make the pattern in tests/model_texts_test.cpp match it";
      for (auto match = first; match != std::sregex_iterator(); ++match) {
        const auto line =
            1 + std::count(content.begin(), content.begin() + match->position(), '\n');
        for (std::size_t group = 0; group < said->figures.size(); ++group) {
          const figure& stated_figure = said->figures[group];
          const std::string stated = (*match)[group + 1];
          const double actual = measures.*stated_figure.measure;
          EXPECT_NEAR(std::stod(stated), actual, 5e-6 * std::max(1.0, std::abs(actual)))
              << text.file << ":" << line << ": \"" << match->str() << "\" states "
              << stated_figure.what << " as " << stated << ", but the model has "
              << as_written(actual, stated)
              << ". Make the text say what the model is (the geometry lives in " << said->source
              << "; docs/DEVELOPMENT.md, \"Changing the model\").";
        }
      }
    }
  }
}

// The catalog's Radius, in kilometres, must span the grid: it is the grid's reach in model units
// times MeshScale, the kilometres per model unit. So is each Radius that the texts give beside a
// MeshScale: the README's copy of the catalog, and the examples of another scale in the README
// and the add-on's README. Each Radius goes with the last MeshScale before it.
TEST(ModelTexts, EachRadiusIsTheGridsReachTimesItsMeshScale) {
  const double reach = measured().grid_reach;
  // Single precision's seven digits, as the texts would round a figure of the model.
  const auto seven_digits = [](double value) {
    std::ostringstream text;
    text << std::setprecision(7) << value;
    return text.str();
  };
  const std::string reach_text = seven_digits(reach);
  const std::regex keyword(R"(\b(MeshScale|Radius)\s+(\d+(?:\.\d+)?))");
  for (const char* file : {"addon/orbigrid.ssc", "README.md", "addon/README.txt"}) {
    const std::string content = testing::read_file(source_dir / file);
    std::string scale;
    int radii = 0;
    for (auto match = std::sregex_iterator(content.begin(), content.end(), keyword);
         match != std::sregex_iterator(); ++match) {
      if ((*match)[1] == "MeshScale") {
        scale = (*match)[2];
        continue;
      }
      if (scale.empty()) continue;
      ++radii;
      const auto line = 1 + std::count(content.begin(), content.begin() + match->position(), '\n');
      const std::string radius = (*match)[2];
      const double stated = std::stod(radius) / std::stod(scale);
      EXPECT_NEAR(stated, reach, 1e-6 * reach)
          << file << ":" << line << ": Radius " << radius << " over MeshScale " << scale << " is "
          << seven_digits(stated) << " model units, but the grid reaches " << reach_text
          << " from the origin (its farthest vertex): set Radius to MeshScale times that, "
          << as_written(std::stod(reach_text) * std::stod(scale), radius)
          << " (the geometry lives in src/grid.cpp; docs/DEVELOPMENT.md, \"Changing the model\")";
    }
    EXPECT_GT(radii, 0)
        << file
        << " no longer gives a Radius after a MeshScale as this test reads it: make "
           "the pattern in tests/model_texts_test.cpp match it";
  }
}

}  // namespace
}  // namespace orbigrid::tools
