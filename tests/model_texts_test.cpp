// The grid as the texts describe it, the README, the manual page, the add-on's catalog and
// README, the Debian package's description, the Windows archive's README and the developer's
// guide, against the model the built program writes, read with the reader that shares no code
// with it: a change to the geometry or to a material's colour must bring the texts along.
// (Their byte counts and digests are check_model_texts.cmake's.)

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "line_model_reader.h"
#include "support/model_output.h"
#include "support/temp_folder.h"

namespace orbigrid::tools {
namespace {

const std::filesystem::path source_dir = ORBIGRID_SOURCE_DIR;

// What the texts state of the grid, measured on the model as the reader sees it. Each mesh is
// found by what it is, not by where it stands, so that a change to one part of the grid (a
// circle more, a tick ring more) leaves the measures of the others, and the texts that state
// them, as they were: the circles are the line strips, the axis marker is the mesh drawn with
// material 1, the spokes are the other line list with the longest segments, and the rest are
// the tick rings, however many. The grid's reach is the distance of its farthest vertex from
// the origin, of whichever mesh.
struct grid_measures {
  double circle_count = 0, first_circle = 0, last_circle = 0;
  // The step between one circle's radius and the next's, and its inverse, the circles per
  // unit; not a number when the steps differ, which no text's "one apart" can then state.
  double circle_spacing = 0, circles_per_unit = 0;
  double spoke_degrees = 0, hub = 0, reach = 0, axis_end = 0, grid_reach = 0;
  double tick_length = 0, tick_degrees = 0, ring_count = 0;
  std::vector<double> rings;  // the tick rings' outer radii, the innermost first
  double material_count = 0, mesh_count = 0;
  std::vector<material> materials;
};

double distance_from_origin(const vertex& point) {
  return std::hypot(double{point.x}, double{point.y});
}

double degrees_of(const vertex& point) {
  return std::atan2(double{point.y}, double{point.x}) * 180 / std::numbers::pi;
}

// The length of a line list's first segment.
double first_segment_length(const mesh& lines) {
  return distance_from_origin(lines.vertices.at(1)) - distance_from_origin(lines.vertices.at(0));
}

grid_measures measured() {
  const line_model model = read_line_model(testing::generated_model());
  grid_measures measures;
  std::vector<double> circles;
  std::vector<const mesh*> lines;
  const mesh* axis_marker = nullptr;
  for (const mesh& each : model.meshes) {
    for (const vertex& point : each.vertices) {
      measures.grid_reach = std::max(measures.grid_reach, distance_from_origin(point));
    }
    const line_group& group = each.groups.at(0);
    if (group.primitive == line_primitive::line_strip) {
      circles.push_back(distance_from_origin(each.vertices.at(0)));
    } else if (group.material == 1) {
      axis_marker = &each;
    } else {
      lines.push_back(&each);
    }
  }
  if (circles.size() < 2 || axis_marker == nullptr || lines.size() < 2) {
    ADD_FAILURE() << "the model lacks circles, an axis marker, spokes or tick rings";
    return measures;
  }
  std::sort(circles.begin(), circles.end());
  measures.circle_count = static_cast<double>(circles.size());
  measures.first_circle = circles.front();
  measures.last_circle = circles.back();
  measures.circle_spacing = circles[1] - circles[0];
  for (std::size_t next = 2; next < circles.size(); ++next) {
    const double step = circles[next] - circles[next - 1];
    if (std::abs(step - measures.circle_spacing) > 1e-5 * measures.circle_spacing) {
      measures.circle_spacing = std::numeric_limits<double>::quiet_NaN();
    }
  }
  measures.circles_per_unit = 1 / measures.circle_spacing;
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
  measures.spoke_degrees = degrees_of(spokes.vertices.at(3));
  for (auto ring = lines.begin() + 1; ring != lines.end(); ++ring) {
    const mesh& ticks = **ring;
    measures.rings.push_back(distance_from_origin(ticks.vertices.at(1)));
    measures.tick_length = first_segment_length(ticks);
    measures.tick_degrees = degrees_of(ticks.vertices.at(3));
  }
  measures.ring_count = static_cast<double>(measures.rings.size());
  measures.material_count = static_cast<double>(model.materials.size());
  measures.mesh_count = static_cast<double>(model.meshes.size());
  measures.materials = model.materials;
  return measures;
}

// The counts the texts write as words.
constexpr std::array<const char*, 21> number_words = {
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  return text;
}

// A number as a text states it, in figures or as a word.
double read_number(const std::string& stated) {
  const auto word = std::find(number_words.begin(), number_words.end(), lower_case(stated));
  if (word != number_words.end()) return static_cast<double>(word - number_words.begin());
  return std::stod(stated);
}

// How close a stated figure must come to the model's: the model's reals are single precision,
// which texts round to fewer digits than it has, and no text states a figure finer than this.
double tolerance(double actual) {
  return 5e-6 * std::max(1.0, std::abs(actual));
}

bool states(double stated, double actual) {
  return std::abs(stated - actual) <= tolerance(actual);
}

// The model's value as a text that states it right would write it, in the form of `stated`:
// as a word where `stated` is one, otherwise to the fewest decimals that hold the value (20.1
// for a radius of 20.1, whatever `stated` says), but no fewer than `stated` has.
std::string as_written(double value, const std::string& stated) {
  if (std::isnan(value)) return "no one value";
  const std::string word = lower_case(stated);
  if (std::find(number_words.begin(), number_words.end(), word) != number_words.end()) {
    const double whole = std::round(value);
    if (states(whole, value) && whole >= 0 && whole < static_cast<double>(number_words.size())) {
      return number_words[static_cast<std::size_t>(whole)];
    }
  }
  const std::size_t point = stated.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(stated.size() - point - 1);
  std::string written;
  for (int digits = decimals; digits <= decimals + 9; ++digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    written = out.str();
    if (states(std::stod(written), value)) break;
  }
  return written;
}

// The names the texts give colours, each with a colour it stands for: a material's colour is
// called by the name of the nearest of these, in RGB, if one lies within
// colour_name_tolerance; several greys share the name, so that any grey from dark to light is
// "grey". A text naming another colour than the nearest, or a colour that no name fits, is
// stale. Add a name here before a text may use it.
struct colour_name {
  const char* name;
  colour rgb;
};
const std::vector<colour_name> colour_names = {
    {"black", {0, 0, 0}},         {"grey", {0.25f, 0.25f, 0.25f}},
    {"grey", {0.5f, 0.5f, 0.5f}}, {"grey", {0.75f, 0.75f, 0.75f}},
    {"white", {1, 1, 1}},         {"red", {1, 0, 0}},
    {"green", {0, 1, 0}},         {"blue", {0, 0, 1}},
    {"yellow", {1, 1, 0}},        {"cyan", {0, 1, 1}},
    {"magenta", {1, 0, 1}},       {"orange", {1, 0.5f, 0}},
    {"purple", {0.5f, 0, 0.5f}}};
// A colour farther than this from every name, such as a brown (0.6 0.3 0.1), has none; one as
// far from blue as a light blue (0.3 0.3 1) is still blue.
constexpr double colour_name_tolerance = 0.45;

// The name of a colour, or none.
std::optional<std::string> name_of(const colour& rgb) {
  double nearest = colour_name_tolerance;
  std::optional<std::string> name;
  for (const colour_name& each : colour_names) {
    const double distance =
        std::hypot(rgb[0] - each.rgb[0], rgb[1] - each.rgb[1], rgb[2] - each.rgb[2]);
    if (distance <= nearest) {
      nearest = distance;
      name = each.name;
    }
  }
  return name;
}

// "gray" is "grey".
std::string colour_word(const std::string& stated) {
  const std::string word = lower_case(stated);
  return word == "gray" ? "grey" : word;
}

// A text's words with one blank between each, as a message quotes them.
std::string single_spaced(const std::string& words) {
  return std::regex_replace(words, std::regex(R"(\s+)"), " ");
}

std::string rgb_text(const colour& rgb) {
  std::ostringstream text;
  text << rgb[0] << ' ' << rgb[1] << ' ' << rgb[2];
  return text.str();
}

// What a figure of a statement reads: a number, a list of numbers ("10.1, 15.1, 20.1 and 25"),
// a colour's name, or a colour's value (one level of grey, "0.3", or red, green and blue).
enum class reading { number, numbers, colour_name, colour_value };

// A figure of a statement: what it is, for the message, and the measure it must be.
struct figure {
  const char* what;
  reading kind;
  double grid_measures::*measure = nullptr;
  std::vector<double> grid_measures::*list = nullptr;
  std::size_t material = 0;
};

figure number(const char* what, double grid_measures::*measure) {
  return {what, reading::number, measure};
}
figure numbers(const char* what, std::vector<double> grid_measures::*list) {
  return {what, reading::numbers, nullptr, list};
}
figure colour_of(const char* what, std::size_t material) {
  return {what, reading::colour_name, nullptr, nullptr, material};
}
figure value_of(const char* what, std::size_t material) {
  return {what, reading::colour_value, nullptr, nullptr, material};
}

// A statement of the texts: its pattern, whose groups are the figures it states, in order, and
// where those live in the sources. In a pattern, NUMBER is a number in figures or as a word,
// NUMBERS a list of them ("a, b and c"), COLOUR a name of colour_names; the match ignores case.
struct statement {
  const char* what;
  const char* pattern;
  std::vector<figure> figures;
  const char* source;
};

const statement circles{"the circles",
                        R"((NUMBER)\s+circles,?\s+of\s+radius\s+(NUMBER)\s+to\s+(NUMBER))",
                        {number("the number of circles", &grid_measures::circle_count),
                         number("the first circle's radius", &grid_measures::first_circle),
                         number("the last circle's radius", &grid_measures::last_circle)},
                        "src/grid.cpp"};
const statement circle_count{"the number of circles",
                             R"((NUMBER)\s+circles\b)",
                             {number("the number of circles", &grid_measures::circle_count)},
                             "src/grid.cpp"};
// In astronomical units, which the catalog makes one model unit each.
const statement circles_out_to{"how far out the circles go",
                               R"(out\s+to\s+(NUMBER)\s+AU)",
                               {number("the last circle's radius", &grid_measures::last_circle)},
                               "src/grid.cpp"};
const statement circles_apart{
    "the circles' spacing",
    R"(circles\s+(?:are\s+)?(NUMBER)\s+(?:astronomical\s+units?|AU)\s+apart)",
    {number("the step from one circle's radius to the next", &grid_measures::circle_spacing)},
    "src/grid.cpp"};
const statement circles_per_unit{
    "the circles per astronomical unit",
    R"((NUMBER)\s+circle\s+per\s+astronomical\s+unit)",
    {number("the circles per model unit", &grid_measures::circles_per_unit)},
    "src/grid.cpp"};
// At a MeshScale of a million kilometres per model unit.
const statement circles_million_km_apart{
    "the circles' spacing at another scale",
    R"(MeshScale\s+1000000\W+and\W+Radius\s+\d+\W+(?:put\s+the\s+|for\s+)circles\s+(NUMBER)\s+million\s+kilometres\s+apart)",
    {number("the step from one circle's radius to the next", &grid_measures::circle_spacing)},
    "src/grid.cpp"};
const statement spokes{
    "the spokes",
    R"(spokes\s+every\s+(NUMBER)\s+degrees,?\s+from\s+radius\s+(NUMBER)\s+to\s+(NUMBER))",
    {number("the spokes' spacing in degrees", &grid_measures::spoke_degrees),
     number("the spokes' inner radius", &grid_measures::hub),
     number("the spokes' outer radius", &grid_measures::reach)},
    "src/model/spokes.cpp, src/grid.cpp"};
const statement spoke_spacing{
    "the spokes' spacing",
    R"(spokes\s+every\s+(NUMBER)\s+degrees)",
    {number("the spokes' spacing in degrees", &grid_measures::spoke_degrees)},
    "src/model/spokes.cpp"};
const statement axis_marker{"the axis marker's end",
                            R"(along\s+the\s+\+x\s+axis,\s+from\s+the\s+origin\s+to\s+(NUMBER))",
                            {number("the axis marker's end", &grid_measures::axis_end)},
                            "src/grid.cpp"};
const statement tick_rings{"the tick rings",
                           R"((NUMBER)\s+rings\s+of\s+(NUMBER)-degree\s+tick\s+marks)",
                           {number("the number of tick rings", &grid_measures::ring_count),
                            number("the ticks' spacing in degrees", &grid_measures::tick_degrees)},
                           "src/grid.cpp, src/model/tics.cpp"};
const statement ring_radii{
    "the tick rings' radii",
    R"(tick\s+marks,?(?:\s+NUMBER\s+long,)?\s+ending\s+at\s+radius\s+(NUMBERS))",
    {numbers("the tick rings' radii", &grid_measures::rings)},
    "src/grid.cpp"};
const statement tick_length{"the ticks' length",
                            R"(tick\s+marks,\s+(NUMBER)\s+long)",
                            {number("the ticks' length", &grid_measures::tick_length)},
                            "src/model/tics.cpp"};
const statement grid_reach{
    "the grid's reach",
    R"((NUMBER)\s+model\s+units)",
    {number("the farthest vertex's distance from the origin", &grid_measures::grid_reach)},
    "src/grid.cpp"};
const statement material_count{"the number of materials",
                               R"((NUMBER)\s+materials)",
                               {number("the number of materials", &grid_measures::material_count)},
                               "src/model/header.cpp"};
const statement parts{"the materials and meshes",
                      R"((NUMBER)\s+materials,\s+(NUMBER)\s+meshes)",
                      {number("the number of materials", &grid_measures::material_count),
                       number("the number of meshes", &grid_measures::mesh_count)},
                      "src/grid.cpp, src/model/header.cpp"};
// The materials' colours: 0 draws the grid, 1 the axis marker, and 2 nothing.
const statement grid_colour{"the grid's colour",
                            R"((COLOUR)\s+\((NUMBER(?:\s+NUMBER\s+NUMBER)?)\)\s+for\s+the\s+grid)",
                            {colour_of("the grid's colour", 0), value_of("the grid's colour", 0)},
                            "src/model/header.cpp"};
const statement grid_parts_colour{"the colour of the grid's parts",
                                  R"((COLOUR)\s+circles,\s+spokes\s+and\s+ticks)",
                                  {colour_of("the grid's colour", 0)},
                                  "src/model/header.cpp"};
const statement marker_colour{"the axis marker's colour",
                              R"((COLOUR)\s+(?:\+x\s+)?(?:segment|marker))",
                              {colour_of("the axis marker's colour", 1)},
                              "src/model/header.cpp"};
const statement marker_material{"the axis marker's colour",
                                R"((COLOUR)\s+for\s+the\s+axis\s+marker)",
                                {colour_of("the axis marker's colour", 1)},
                                "src/model/header.cpp"};
const statement unused_colour{
    "the unused material's colour",
    R"(lighter\s+(COLOUR)\s+\((NUMBER(?:\s+NUMBER\s+NUMBER)?)\))",
    {colour_of("the unused material's colour", 2), value_of("the unused material's colour", 2)},
    "src/model/header.cpp"};
// The preview's background, the one colour a text names that is no material's.
const statement preview_background{
    "the preview's background", R"(colour\s+on\s+black)", {}, "tools/"};

struct described_text {
  const char* file;
  std::vector<const statement*> statements;
};

const std::vector<described_text> texts = {
    {"README.md",
     {&circles, &spokes, &tick_rings, &ring_radii, &material_count, &grid_colour, &marker_colour,
      &marker_material, &unused_colour, &grid_parts_colour, &preview_background, &grid_reach,
      &circles_out_to, &circles_apart, &circles_per_unit, &circles_million_km_apart}},
    {"man/orbigrid.1",
     {&circles, &spokes, &axis_marker, &marker_colour, &tick_rings, &tick_length, &ring_radii,
      &material_count, &grid_colour, &marker_material, &unused_colour, &circles_apart}},
    {"packaging/debian/control",
     {&circle_count, &spoke_spacing, &marker_colour, &tick_rings, &circles_per_unit}},
    {"packaging/README-windows.txt", {&circles_apart}},
    {"addon/README.txt",
     {&circle_count, &circles_apart, &circles_out_to, &spoke_spacing, &tick_rings, &marker_colour,
      &grid_reach, &circles_million_km_apart}},
    {"addon/orbigrid.ssc", {&circles_per_unit, &circles_out_to, &marker_colour, &circles_apart}},
    {"docs/DEVELOPMENT.md", {&circle_count, &parts}},
};

std::string colour_alternatives() {
  std::string names = "gray";
  for (const colour_name& each : colour_names) names += std::string("|") + each.name;
  return names;
}

std::regex statement_pattern(const char* pattern) {
  const std::string number = R"((?:\d+(?:\.\d+)?|\b(?:)" + [] {
    std::string words;
    for (const char* word : number_words) {
      words += (words.empty() ? "" : "|") + std::string(word);
    }
    return words;
  }() + R"()\b))";
  std::string text = std::regex_replace(pattern, std::regex("NUMBERS"),
                                        "NUMBER(?:,\\s+NUMBER)*,?\\s+and\\s+NUMBER");
  text = std::regex_replace(text, std::regex("NUMBER"), number);
  text = std::regex_replace(text, std::regex("COLOUR"), "\\b(?:" + colour_alternatives() + ")\\b");
  return std::regex(text, std::regex::icase);
}

// The numbers of a list as stated: "10.1, 15.1, 20.1 and 25".
std::vector<std::string> list_items(const std::string& stated) {
  static const std::regex item(R"(\d+(?:\.\d+)?|[A-Za-z]+)");
  std::vector<std::string> items;
  for (auto each = std::sregex_iterator(stated.begin(), stated.end(), item);
       each != std::sregex_iterator(); ++each) {
    if (lower_case(each->str()) != "and") items.push_back(each->str());
  }
  return items;
}

std::string list_text(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t each = 0; each < items.size(); ++each) {
    if (each > 0) text += each + 1 == items.size() ? " and " : ", ";
    text += items[each];
  }
  return text;
}

// What is wrong with a stated figure, or nothing when the model has it.
std::optional<std::string> stale(const figure& said, const std::string& stated,
                                 const grid_measures& measures) {
  std::ostringstream wrong;
  switch (said.kind) {
    case reading::number: {
      const double actual = measures.*said.measure;
      if (states(read_number(stated), actual)) return std::nullopt;
      wrong << stated << ", but the model has " << as_written(actual, stated);
      break;
    }
    case reading::numbers: {
      const std::vector<double>& actual = measures.*said.list;
      const std::vector<std::string> items = list_items(stated);
      bool same = items.size() == actual.size();
      for (std::size_t each = 0; same && each < items.size(); ++each) {
        same = states(read_number(items[each]), actual[each]);
      }
      if (same) return std::nullopt;
      std::vector<std::string> written;
      for (std::size_t each = 0; each < actual.size(); ++each) {
        written.push_back(as_written(actual[each], items.at(std::min(each, items.size() - 1))));
      }
      wrong << list_text(items) << ", but the model has " << list_text(written);
      break;
    }
    case reading::colour_name:
    case reading::colour_value: {
      if (said.material >= measures.materials.size()) {
        wrong << stated << ", but the model has no material " << said.material;
        break;
      }
      const material& used = measures.materials[said.material];
      bool same = true;
      if (said.kind == reading::colour_name) {
        for (const colour& rgb : {used.diffuse, used.emissive}) {
          same = same && name_of(rgb) == colour_word(stated);
        }
      } else {
        std::vector<std::string> items = list_items(stated);
        // One grey for all three channels; assign() must not be given one of its own elements.
        if (items.size() == 1) items = std::vector<std::string>(3, items.front());
        for (const colour& rgb : {used.diffuse, used.emissive}) {
          for (std::size_t channel = 0; channel < 3; ++channel) {
            same = same && states(read_number(items[channel]), rgb[channel]);
          }
        }
      }
      if (same) return std::nullopt;
      wrong << stated << ", but the model's material " << said.material << " is ";
      for (const auto& [which, rgb] :
           {std::pair{"diffuse", used.diffuse}, std::pair{"emissive", used.emissive}}) {
        wrong << (which[0] == 'd' ? "" : ", ") << which << " " << rgb_text(rgb) << " ("
              << name_of(rgb).value_or("no colour named in tests/model_texts_test.cpp") << ")";
      }
      break;
    }
  }
  return wrong.str();
}

// What is stale in the text `content` of the file `file`, which must make the statements
// `statements`, against the model measured: one message a stale figure, a statement no longer
// made, or a colour that no statement holds to a material, each naming the file and the line.
std::vector<std::string> stale_statements(const char* file, std::string content,
                                          const std::vector<const statement*>& statements,
                                          const grid_measures& measures) {
  static const std::regex named_colour("\\b(?:" + colour_alternatives() + ")\\b",
                                       std::regex::icase);
  std::vector<std::string> messages;
  std::replace(content.begin(), content.end(), '\r', ' ');
  // The text with its line ends as blanks, so that a statement may span lines.
  std::string joined = content;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  const auto line_at = [&content](std::ptrdiff_t position) {
    return 1 + std::count(content.begin(), content.begin() + position, '\n');
  };
  // Where the statements that hold a colour to the model stand, from and to.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> colours_held;
  for (const statement* said : statements) {
    const std::regex pattern = statement_pattern(said->pattern);
    const auto first = std::sregex_iterator(joined.begin(), joined.end(), pattern);
    const bool holds_a_colour =
        said->figures.empty() ||
        std::any_of(said->figures.begin(), said->figures.end(),
                    [](const figure& each) { return each.kind == reading::colour_name; });
    if (first == std::sregex_iterator()) {
      messages.push_back(std::string(file) + " no longer states " + said->what +
                         " as this test reads it: make the pattern in "
                         "tests/model_texts_test.cpp match it");
    }
    for (auto match = first; match != std::sregex_iterator(); ++match) {
      if (holds_a_colour) {
        colours_held.emplace_back(match->position(), match->position() + match->length());
      }
      for (std::size_t group = 0; group < said->figures.size(); ++group) {
        const figure& stated_figure = said->figures[group];
        const std::optional<std::string> wrong =
            stale(stated_figure, (*match)[group + 1], measures);
        if (!wrong) continue;
        std::ostringstream message;
        message << file << ":" << line_at(match->position(group + 1)) << ": \""
                << single_spaced(match->str()) << "\" states " << stated_figure.what << " as "
                << *wrong << ". Make the text say what the model is (it lives in " << said->source
                << "; docs/DEVELOPMENT.md, \"Changing the model\").";
        messages.push_back(message.str());
      }
    }
  }
  // A colour named anywhere else would go stale unseen.
  for (auto word = std::sregex_iterator(joined.begin(), joined.end(), named_colour);
       word != std::sregex_iterator(); ++word) {
    const bool held = std::any_of(colours_held.begin(), colours_held.end(), [&](const auto& at) {
      return at.first <= word->position() && word->position() < at.second;
    });
    if (held) continue;
    std::ostringstream message;
    message << file << ":" << line_at(word->position()) << ": names the colour \"" << word->str()
            << "\" where no statement of tests/model_texts_test.cpp holds it to a material: "
               "word it as one of them, add one, or leave the colour out";
    messages.push_back(message.str());
  }
  return messages;
}

TEST(ModelTexts, StateTheGridThatTheProgramWrites) {
  const grid_measures measures = measured();
  for (const described_text& text : texts) {
    for (const std::string& message : stale_statements(
             text.file, testing::read_file(source_dir / text.file), text.statements, measures)) {
      ADD_FAILURE() << message;
    }
  }
}

// The measures of the grid of orbigrid 1.0 as measured() takes them from its model, to the bit
// (the radii and angles of single-precision vertices): the planted texts below are stale
// against these, whatever a later change makes of the model.
grid_measures measures_of_the_first_release() {
  grid_measures measures;
  measures.circle_count = 25;
  measures.first_circle = 0x1.00000040431e5p+0;
  measures.last_circle = 0x1.9000009464c47p+4;
  measures.circle_spacing = 0x1.00000040431e5p+0;
  measures.circles_per_unit = 0x1.ffffff7f79c38p-1;
  measures.spoke_degrees = 0x1.3ffffe562b5d4p+2;
  measures.hub = 0x1.ccccccp-1;
  measures.reach = 0x1.933334p+4;
  measures.axis_end = 0x1.933334p+4;
  measures.grid_reach = 0x1.933335a558a7fp+4;
  measures.tick_length = 0x1.999ap-3;
  measures.tick_degrees = 0x1.fffffdd2c1d1dp-1;
  measures.rings = {0x1.433334p+3, 0x1.e33334p+3, 0x1.41999ap+4, 0x1.9p+4};
  measures.ring_count = 4;
  measures.material_count = 3;
  measures.mesh_count = 31;
  const float grid_grey = 0x1.333334p-2f;
  measures.materials = {{{grid_grey, grid_grey, grid_grey}, {grid_grey, grid_grey, grid_grey}, 1},
                        {{1, 0, 0}, {1, 0, 0}, 1},
                        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1}};
  return measures;
}

// Planted texts, each stale in one way, must be named for it, once, at the line where the
// figure stands, with the model's figure as precisely as the text has it.
TEST(ModelTexts, NameEachStaleStatementAtItsLine) {
  const grid_measures measures = measures_of_the_first_release();
  struct planted {
    const char* text;
    std::vector<const statement*> statements;
    const char* message;
  };
  const std::vector<planted> rows = {
      {"Made of\nfive rings of one-degree tick marks.",
       {&tick_rings},
       "planted:2: \"five rings of one-degree tick marks\" states the number of tick rings as "
       "five, but the model has four."},
      {"tick marks ending at radius 10.1, 15.1 and 20.1",
       {&ring_radii},
       "planted:1: \"tick marks ending at radius 10.1, 15.1 and 20.1\" states the tick rings' "
       "radii as 10.1, 15.1 and 20.1, but the model has 10.1, 15.1, 20.1 and 25."},
      {"tick marks ending at radius 10.1, 15.1, 25 and 25",
       {&ring_radii},
       "as 10.1, 15.1, 25 and 25, but the model has 10.1, 15.1, 20.1 and 25."},
      {"tick marks ending at radius 10.1, 15.1, 20.1 and 25.2",
       {&ring_radii},
       "as 10.1, 15.1, 20.1 and 25.2, but the model has 10.1, 15.1, 20.1 and 25.0."},
      {"four rings of 2-degree tick marks",
       {&tick_rings},
       "states the ticks' spacing in degrees as 2, but the model has 1."},
      {"spokes every 10 degrees",
       {&spoke_spacing},
       "states the spokes' spacing in degrees as 10, but the model has 5."},
      {"its circles are two astronomical units apart",
       {&circles_apart},
       "states the step from one circle's radius to the next as two, but the model has one."},
      {"a\nyellow marker",
       {&marker_colour},
       "planted:2: \"yellow marker\" states the axis marker's colour as yellow, but the model's "
       "material 1 is diffuse 1 0 0 (red), emissive 1 0 0 (red)."},
      {"grey (0.4) for the grid",
       {&grid_colour},
       "states the grid's colour as 0.4, but the model's material 0 is diffuse 0.3 0.3 0.3 "
       "(grey)"},
      {"blue (0.3) for the grid",
       {&grid_colour},
       "states the grid's colour as blue, but the model's material 0 is diffuse 0.3 0.3 0.3 "
       "(grey)"},
      {"a lighter grey (0.3 0.3 0.5)",
       {&unused_colour},
       "states the unused material's colour as 0.3 0.3 0.5, but the model's material 2 is "
       "diffuse 0.5 0.5 0.5 (grey)"},
      {"21 circles",
       {&circle_count},
       "\"21 circles\" states the number of circles as 21, but the model has 25."},
      {"three materials, and\nthe green sky",
       {&material_count},
       "planted:2: names the colour \"green\" where no statement"},
      {"25 spheres", {&circle_count}, "planted no longer states the number of circles"},
  };
  for (const planted& row : rows) {
    const std::vector<std::string> messages =
        stale_statements("planted", row.text, row.statements, measures);
    ASSERT_EQ(messages.size(), 1u) << row.text;
    EXPECT_NE(messages[0].find(row.message), std::string::npos)
        << row.text << "\n  said:     " << messages[0] << "\n  expected: " << row.message;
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
