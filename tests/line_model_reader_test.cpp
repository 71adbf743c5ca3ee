// The line-model reader on small models: what it keeps of a good one, and the line and
// expectation it reports for each kind of bad one.

#include "line_model_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/line_model_cases.h"

namespace orbigrid::testing::line_model_cases {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the case type and not in that of the tests below. A failed case is then shown by its name.
void PrintTo(const bad_model& bad, std::ostream* out) {
  *out << bad.name;
}

void PrintTo(const same_model& same, std::ostream* out) {
  *out << same.name;
}

}  // namespace orbigrid::testing::line_model_cases

namespace orbigrid::tools {
namespace {

using testing::line_model_cases::bad_model;
using testing::line_model_cases::bad_models;
using testing::line_model_cases::damaged_text;
using testing::line_model_cases::exact_number;
using testing::line_model_cases::exact_numbers;
using testing::line_model_cases::good_model;
using testing::line_model_cases::good_model_with_number;
using testing::line_model_cases::identifier;
using testing::line_model_cases::same_model;
using testing::line_model_cases::same_models;
using testing::line_model_cases::same_text;
using testing::line_model_cases::with_crlf_line_ends;

TEST(LineModelReader, ReadsMaterialsVerticesAndGroups) {
  const line_model model = read_line_model(good_model);
  // ASSERT, not EXPECT: a wrong size ends the test here, before the indexing below could run past
  // the end.
  ASSERT_EQ(model.materials.size(), 2u);
  EXPECT_EQ(model.materials[0].emissive, (colour{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(model.materials[0].diffuse, (colour{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(model.materials[1].diffuse, (colour{1, 0, 0}));
  EXPECT_EQ(model.materials[1].emissive, (colour{0, 0, 0}));
  EXPECT_EQ(model.materials[1].opacity, 1);

  ASSERT_EQ(model.meshes.size(), 1u);
  const mesh& only = model.meshes[0];
  ASSERT_EQ(only.vertices.size(), 3u);
  EXPECT_EQ(only.vertices[0].x, 0.5f);
  // EXPECT_EQ on floats allows no tolerance, so the reader must round the number's text to the
  // very float the compiler gives this literal.
  EXPECT_EQ(only.vertices[0].y, -4.37113883E-08f);
  EXPECT_EQ(only.vertices[2].y, 1);
  ASSERT_EQ(only.groups.size(), 2u);
  EXPECT_EQ(only.groups[0].primitive, line_primitive::line_strip);
  EXPECT_EQ(only.groups[0].material, 0u);
  // Four indices over three vertices: the strip returns to vertex 0, and the repeated index must
  // be kept.
  EXPECT_EQ(only.groups[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 0}));
  EXPECT_EQ(only.groups[1].primitive, line_primitive::line_list);
  EXPECT_EQ(only.groups[1].material, 1u);
  EXPECT_EQ(only.groups[1].indices, (std::vector<std::uint32_t>{1, 2}));
}

TEST(LineModelReader, SignatureAloneIsAnEmptyModel) {
  // The signature ends at the end of the text, at a line feed before blank and comment lines, or
  // at a trailing blank and a lone CR with no line feed after it.
  for (const std::string_view text :
       {"#celmodel__ascii", "#celmodel__ascii\n\n  # nothing\n", "#celmodel__ascii \r"}) {
    const line_model model = read_line_model(text);
    EXPECT_TRUE(model.materials.empty());
    EXPECT_TRUE(model.meshes.empty());
  }
}

// Each case is read as it stands and with CR LF line ends.
std::vector<std::string> both_line_ends(const std::string& text) {
  return {text, with_crlf_line_ends(text)};
}

class SameModel : public ::testing::TestWithParam<same_model> {};

TEST_P(SameModel, ReadsAsTheGoodModel) {
  const same_model& same = GetParam();
  const std::optional<std::string> text = same_text(same);
  // Guards the dereference below: if good_model is edited so that a case's text to replace is no
  // longer in it, the case fails here with that text instead of reading an empty optional.
  ASSERT_TRUE(text) << "the good model does not hold " << same.replace;
  const line_model expected = read_line_model(good_model);
  for (const std::string& form : both_line_ends(*text)) {
    // Comparing inside EXPECT_TRUE keeps the models out of the failure message, which shows the
    // text that was read instead.
    EXPECT_TRUE(read_line_model(form) == expected) << form;
  }
}

TEST(LineModelReader, ReadsCrLfLineEnds) {
  EXPECT_TRUE(read_line_model(with_crlf_line_ends(good_model)) == read_line_model(good_model));
}

// Bit for bit, so that -0 is not taken for 0.
TEST(LineModelReader, ReadsEachNumberAsTheFloatCelestiaReads) {
  for (const exact_number& number : exact_numbers) {
    for (const std::string& form : both_line_ends(good_model_with_number(number.text))) {
      try {
        // at() throws std::out_of_range if the mesh or vertex is absent. The handler below does
        // not take that exception, so GoogleTest reports it and the test ends.
        const float y = read_line_model(form).meshes.at(0).vertices.at(1).y;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(number.value))
            << number.text << " read as " << y << "\nin:\n"
            << form;
      } catch (const line_model_error& error) {
        // Caught inside the loops, so one refused number is reported and the remaining ones are
        // still tried.
        ADD_FAILURE() << number.text << " refused: " << error.what() << "\nin:\n" << form;
      }
    }
  }
}

// GoogleTest needs a distinct suffix of letters, digits and underscores for each case, so the
// free-form name goes through identifier first.
INSTANTIATE_TEST_SUITE_P(LineModelReader, SameModel, ::testing::ValuesIn(same_models),
                         [](const auto& test_info) { return identifier(test_info.param.name); });

class BadModel : public ::testing::TestWithParam<bad_model> {};

TEST_P(BadModel, NamesTheLineAndWhatWasExpected) {
  const bad_model& bad = GetParam();
  const std::optional<std::string> text = damaged_text(bad);
  ASSERT_TRUE(text) << "the good model does not hold " << bad.replace;
  // The expected line number is the same for both forms, so CR LF must count as one line end, not
  // two.
  for (const std::string& form : both_line_ends(*text)) {
    try {
      read_line_model(form);
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the loop, so the other
      // form is still read.
      ADD_FAILURE() << "read without an error:\n" << form;
    } catch (const line_model_error& error) {
      EXPECT_EQ(error.line(), bad.line) << error.what() << "\nin:\n" << form;
      // bad.message need only occur somewhere in the error's text; the rest of the wording is not
      // fixed here.
      EXPECT_NE(std::string_view(error.what()).find(bad.message), std::string_view::npos)
          << error.what() << "\nin:\n"
          << form;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LineModelReader, BadModel, ::testing::ValuesIn(bad_models),
                         [](const auto& test_info) { return identifier(test_info.param.name); });

}  // namespace
}  // namespace orbigrid::tools
