// The model file as the built program writes it: its digest, and the lines that show where a
// fault sits when the digest no longer matches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/model_output.h"
#include "support/run_program.h"
#include "support/sha256.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

// The model test below compares digests made by sha256_hex, so that helper is first held to
// published values: if this test fails as well, a digest mismatch does not show that the model
// changed.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 1000 bytes fill 15 blocks of 64 and leave 40 over, so this input checks that state carries
  // from block to block; the two inputs above fit in one padded block.
  EXPECT_EQ(sha256_hex(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(ProgramOutput, WritesTheExactModelAndNothingElse) {
  const temp_folder folder;
  const run_result run = run_program(orbigrid_program(), folder.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "");

  const std::string model = read_file(folder.path() / "orbigrid.cmod");
  // These three checks do not stop the test, so they are read together: equal size and line count
  // with a different digest means characters changed in place, while a different count means lines
  // were added or lost.
  EXPECT_EQ(model.size(), model_size) << model_facts_hint;
  EXPECT_EQ(std::count(model.begin(), model.end(), '\n'), model_line_count) << model_facts_hint;
  EXPECT_EQ(sha256_hex(model), model_sha256) << model_facts_hint;
}

TEST(ProgramOutput, ArgumentsChangeNothing) {
  const temp_folder folder;
  run_options options;
  options.arguments = {"--help", "-o", "other.cmod", ""};
  const run_result run = run_program(orbigrid_program(), folder.path(), options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output + run.standard_error, "");
  EXPECT_EQ(read_file(folder.path() / "orbigrid.cmod"), generated_model());
  // The name is relative, so a program that obeyed -o would leave this file beside the model.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.cmod"));
}

// Started with standard streams closed, the program still writes the exact model, and never
// into one of those descriptors, which it does not own.
TEST(ProgramOutput, WritesTheExactModelWithStandardStreamsClosed) {
  // POSIX gives a newly opened file the lowest free descriptor. With 0 closed the model could land
  // on 0, and with all three closed the first three files opened would take 0, 1 and 2.
  const std::vector<std::vector<int>> closed_sets = {{0}, {1}, {2}, {0, 1}, {0, 1, 2}};
  for (const std::vector<int>& closed : closed_sets) {
    SCOPED_TRACE(::testing::PrintToString(closed));
    // A new folder for each set keeps a model left by the previous run from passing for this
    // one's.
    const temp_folder folder;
    run_options options;
    options.closed_descriptors = closed;
    const run_result run = run_program(orbigrid_program(), folder.path(), options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output + run.standard_error, "");
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole models.
    EXPECT_TRUE(read_file(folder.path() / "orbigrid.cmod") == generated_model());
  }
}

TEST(ProgramOutput, ReplacesAnExistingFileOfAnySize) {
  // The old file is empty, shorter than the model, or three times as long. In the last case a
  // program that overwrote without truncating would leave 2 * model_size bytes of 'x' after the
  // model.
  for (const std::size_t old_size : {std::size_t{0}, std::size_t{10}, 3 * model_size}) {
    SCOPED_TRACE(old_size);
    const temp_folder folder;
    write_file(folder.path() / "orbigrid.cmod", std::string(old_size, 'x'));
    EXPECT_EQ(run_program(orbigrid_program(), folder.path()).exit_status, 0);
    EXPECT_EQ(read_file(folder.path() / "orbigrid.cmod"), generated_model());
  }
}

TEST(ProgramOutput, TwoRunsLeaveTheSameFileAsOne) {
  const temp_folder folder;
  EXPECT_EQ(run_program(orbigrid_program(), folder.path()).exit_status, 0);
  // The second run finds the first one's model in place; appending to it would double the file.
  EXPECT_EQ(run_program(orbigrid_program(), folder.path()).exit_status, 0);
  EXPECT_EQ(read_file(folder.path() / "orbigrid.cmod"), generated_model());
}

// Where the blocks start, counted in lines from 1: an 18-line header, 25 circles of 460
// lines, the 224-line spoke block, the 12-line axis marker and four tick rings of 1089 lines.
constexpr std::size_t first_circle = 19;
// 7 lines up to the vertex count, 360 vertices, the linestrip line, 361 indices at four a line (91
// lines) and end_mesh: 7 + 360 + 1 + 91 + 1 = 460.
constexpr std::size_t circle_lines = 460;
constexpr std::size_t spokes = first_circle + 25 * circle_lines;  // 11519
// The 224 lines are 7 + 144 vertices + 1 + 71 index pairs + 1. The pairs start at 2 3, leaving out
// the spoke at angle 0, whose direction the axis marker draws with material 1.
constexpr std::size_t axis_marker = spokes + 224;                 // 11743
constexpr std::size_t first_ring = axis_marker + 12;              // 11755
constexpr std::size_t ring_lines = 1089;

// The number counts from 1, as an editor shows it; the text is the whole line with its blanks but
// without the line feed.
struct expected_line {
  std::size_t number;
  std::string_view text;
};

TEST(ProgramOutput, LinesThatLocateAFault) {
  // Vertex k of a circle, counted from 1, is at start + 6 + k and lies at k degrees: + 13 holds
  // the cosine and sine of 13 degrees. Spokes take two lines each from angle 0, so + 6 + 37 is the
  // hub end of the 19th, at 90 degrees.
  const std::vector<expected_line> expected = {
      {1, "#celmodel__ascii"},
      {2, " # cmod orbigrid for Celestia v1.6.1"},
      {3, " # j.vemr 03jan2018"},
      {4, " material\t\t# 0 = grid and circles"},
      {6, " diffuse  0.3 0.3 0.3"},
      {9, " material\t\t# 1 = arrow pointing toward origin (x axis)"},
      {15, " emissive  0.5 0.5 0.5"},
      {16, " diffuse   0.5 0.5 0.5"},
      {18, " end_material"},
      // The circle of radius 1.
      {first_circle, "  "},
      {first_circle + 1, " mesh"},
      {first_circle + 2, " # circle   1.00000000    "},
      {first_circle + 4, " position f3"},
      {first_circle + 6, " vertices            360"},
      {first_circle + 6 + 13, "  0.974370062      0.224951044               0"},
      {first_circle + 6 + 90, "  -4.37113883E-08   1.00000000               0"},
      {first_circle + 6 + 103, " -0.224950999      0.974370062               0"},
      {first_circle + 6 + 360, "   1.00000000       1.74845553E-07           0"},
      {first_circle + 367, " linestrip 0         361"},
      {first_circle + 368, "           0           1           2           3"},
      {first_circle + 457, "         356         357         358         359"},
      {first_circle + 458, "           0"},
      {first_circle + 459, "  end_mesh"},
      {first_circle + 24 * circle_lines + 2, " # circle   25.0000000    "},
      // Spokes: hub first, then the outer end, every 5 degrees.
      {spokes + 2, " # 360/5 spokes"},
      {spokes + 6, " vertices            144"},
      {spokes + 7, "  0.899999976       0.00000000               0"},
      {spokes + 8, "   25.2000008       0.00000000               0"},
      {spokes + 6 + 37, "  -3.93402502E-08  0.899999976               0"},
      {spokes + 6 + 38, "  -1.10152700E-06   25.2000008               0"},
      {spokes + 151, " linelist 0         142"},
      {spokes + 152, "           2           3"},
      {spokes + 222, "         142         143"},
      // The axis marker.
      {axis_marker + 2, " # 00"},
      {axis_marker + 6, " vertices              2"},
      {axis_marker + 7, "           0           0           0"},
      {axis_marker + 8, "   25.2000008               0           0"},
      {axis_marker + 9, " linelist 1           2"},
      {axis_marker + 10, "           0           1"},
      {axis_marker + 11, "  end_mesh"},
      // Tick rings of radius 10.1 and 25.
      {first_ring + 2, " # 360 tics"},
      {first_ring + 6, " vertices            720"},
      {first_ring + 7, "   9.90000057       0.00000000               0"},
      {first_ring + 8, "   10.1000004       0.00000000               0"},
      {first_ring + 727, " linelist 0         720"},
      {first_ring + 1087, "         718         719"},
      {first_ring + 3 * ring_lines + 7, "   24.7999992       0.00000000               0"},
      {first_ring + 3 * ring_lines + 8, "   25.0000000       0.00000000               0"},
      {model_line_count - 1, "         718         719"},
      {model_line_count, "  end_mesh"},
  };
  const std::vector<std::string_view> lines = split_lines(generated_model());
  // The table reaches up to model_line_count, so this must stop the test on a mismatch: with fewer
  // lines the indexing below would run past the end.
  ASSERT_EQ(lines.size(), model_line_count) << model_facts_hint;
  for (const expected_line& line : expected) {
    // Every differing line is reported, and the first one shows the block where the fault begins.
    EXPECT_EQ(lines[line.number - 1], line.text)
        << "line " << line.number
        << " (the lines expected are the table in tests/program_output_test.cpp: if the model "
           "changed on purpose, update it)";
  }
}

TEST(ProgramOutput, OnlyTheSignatureLacksALeadingBlankAndOnlyMaterialLinesHoldTabs) {
  const std::vector<std::string_view> lines = split_lines(generated_model());
  ASSERT_EQ(lines.size(), model_line_count) << model_facts_hint;
  // Starts at 1 to pass over the signature, which must begin with '#'. An empty line fails too,
  // since it has no leading blank.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].starts_with(' ')) << "line " << i + 1;
    const auto tabs = std::count(lines[i].begin(), lines[i].end(), '\t');
    const bool material_line = i == 3 || i == 8 || i == 13;
    ASSERT_EQ(tabs, material_line ? 2 : 0) << "line " << i + 1;
    ASSERT_EQ(lines[i].find('\r'), std::string_view::npos) << "line " << i + 1;
  }
  // The split lines no longer hold their line feeds, so the last one is looked for in the whole
  // text.
  EXPECT_TRUE(generated_model().ends_with("\n"));
}

}  // namespace
}  // namespace orbigrid::testing
