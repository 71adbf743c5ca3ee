// orbigrid-preview: the picture it draws, its errors, and the README's picture kept current.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "line_model_reader.h"
#include "support/model_output.h"
#include "support/run_program.h"
#include "support/sha256.h"
#include "support/temp_folder.h"
#include "svg_preview.h"

namespace orbigrid::tools {
namespace {

using testing::read_file;
using testing::run_options;
using testing::run_program;
using testing::run_result;
using testing::temp_folder;
using testing::write_file;

const testing::program preview_program = testing::built_program(ORBIGRID_PREVIEW);
const std::filesystem::path committed_picture =
    std::filesystem::path(ORBIGRID_SOURCE_DIR) / "docs" / "orbigrid.svg";
// Shared by the two tests that compare a fresh drawing with the committed picture.
constexpr const char* picture_out_of_date =
    "docs/orbigrid.svg is not what orbigrid-preview draws from today's model: if the model "
    "changed on purpose, draw it again with the README's preview command, writing to "
    "docs/orbigrid.svg (./build/tools/orbigrid-preview orbigrid.cmod docs/orbigrid.svg)";

// Runs the tool in the temporary folder, so the relative names in the arguments refer to files
// there. An empty list is allowed and runs it without arguments.
run_result preview(const temp_folder& folder, std::vector<std::string> arguments) {
  run_options options;
  options.arguments = std::move(arguments);
  return run_program(preview_program, folder.path(), options);
}

// One model unit spans 768 pixels, from 16 to 784. SVG's y grows downwards, so the origin lands at
// 16,784 and the point (0, 1) at 16,16. The grey 0.3 times 255 is 76.5, rounded to 77, which is 4d
// in hexadecimal. The other colour of both materials is black, so strokes drawn from it would not
// match. The segment list must become a path and the strip a polyline.
TEST(SvgTopView, XToTheRightYUpInTheDiffuseColours) {
  // A red segment along +x and a grey one along +y, from the origin, filling the canvas.
  const line_model model{
      {material{{0, 0, 0}, {0.3f, 0.3f, 0.3f}, 1}, material{{0, 0, 0}, {1, 0, 0}, 1}},
      {mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
            {line_group{line_primitive::line_list, 1, {0, 1}},
             line_group{line_primitive::line_strip, 0, {0, 2}}}}}};
  const std::string svg = svg_top_view(model);
  EXPECT_NE(svg.find("<path stroke=\"#ff0000\" d=\"M16.00,784.00L784.00,784.00\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<polyline stroke=\"#4d4d4d\" points=\"16.00,784.00 16.00,16.00\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("fill=\"#000000\""), std::string::npos) << svg;
}

TEST(Preview, CommittedPictureIsWhatTheToolDrawsFromTodaysModel) {
  const temp_folder folder;
  // The model comes from the built program, not from a stored copy, so a change of geometry makes
  // this test fail until the picture is drawn again.
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  const run_result run = preview(folder, {"orbigrid.cmod", "orbigrid.svg"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  // The files are compared inside EXPECT_TRUE, so a difference prints the advice and not two whole
  // pictures.
  EXPECT_TRUE(read_file(folder.path() / "orbigrid.svg") == read_file(committed_picture))
      << picture_out_of_date;
}

TEST(Preview, ReplacesAnEarlierPictureOnlyWhenTheNewOneIsComplete) {
  const temp_folder folder;
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  write_file(folder.path() / "out.svg", "an earlier picture\n");
  // The names are sorted because a directory iterator promises no order, and the checks below
  // compare whole lists.
  const auto files_in_folder = [&folder] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };

  // The picture is far larger than the limit: the write fails part way.
  run_options limited;
  limited.arguments = {"orbigrid.cmod", "out.svg"};
  limited.file_size_limit = 4096;
  const run_result cut_short = run_program(preview_program, folder.path(), limited);
  EXPECT_EQ(cut_short.exit_status, 1);
  EXPECT_EQ(cut_short.standard_error, "orbigrid-preview: cannot write out.svg: File too large\n");
  EXPECT_EQ(read_file(folder.path() / "out.svg"), "an earlier picture\n");
  // The earlier picture survives and nothing new lies beside it: a partial file left under another
  // name would show up in this list.
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"orbigrid.cmod", "out.svg"}));

  // Runs in the same folder after the failed attempt, so it also shows that the failure leaves
  // nothing that hinders a later run.
  const run_result complete = preview(folder, {"orbigrid.cmod", "out.svg"});
  EXPECT_EQ(complete.exit_status, 0) << complete.standard_error;
  EXPECT_TRUE(read_file(folder.path() / "out.svg") == read_file(committed_picture))
      << picture_out_of_date;
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"orbigrid.cmod", "out.svg"}));
}

// A row of tests/preview_errors.txt, the preview's failures that the Windows build checks too
// (check_error_lines.cmake): "arguments | exit status | line on standard error".
struct failure_row {
  // The row as it stands in the table, used to name it when a check fails.
  std::string text;
  std::vector<std::string> arguments;
  int exit_status;
  // Held without its line end, which the test adds before comparing.
  std::string line;
};

// A malformed row is recorded as a failure and skipped, so the remaining rows still run. A table
// that cannot be opened yields an empty list, which the caller has to reject, or its loop would
// pass without checking anything.
std::vector<failure_row> failure_rows() {
  std::ifstream table(std::filesystem::path(ORBIGRID_SOURCE_DIR) / "tests" / "preview_errors.txt");
  std::vector<failure_row> rows;
  for (std::string text; std::getline(table, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::size_t first = text.find(" | ");
    // If the first separator is missing, the second counts as missing too, without a search from
    // npos + 3, which would wrap round to the start of the text.
    const std::size_t second = first == std::string::npos ? first : text.find(" | ", first + 3);
    if (second == std::string::npos) {
      ADD_FAILURE() << "preview_errors.txt: not arguments | status | line: " << text;
      continue;
    }
    // Separators are three characters long. In "a b | 2 | msg" they start at 3 and 7, so the
    // status is the one character at 6 and the line begins at 10. The line runs to the end of the
    // row, so it may itself contain a bar.
    failure_row row{
        text, {}, std::stoi(text.substr(first + 3, second - first - 3)), text.substr(second + 3)};
    // Arguments are split at white space, so a row cannot express an argument that contains a
    // blank.
    std::istringstream arguments(text.substr(0, first));
    for (std::string argument; arguments >> argument;) row.arguments.push_back(argument);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every entry below `folder` by its path, with the SHA-256 of its bytes, or "/" for a folder.
std::map<std::string, std::string> entries_below(const std::filesystem::path& folder) {
  // The map keeps its entries sorted by path, so two snapshots compare equal whatever order the
  // iterator used. The mark "/" cannot be mistaken for a digest, which consists of hexadecimal
  // digits, so a file that replaces a folder is noticed.
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    entries[entry.path().lexically_relative(folder).string()] =
        entry.is_directory() ? "/" : testing::sha256_hex(read_file(entry.path()));
  }
  return entries;
}

// All rows share one folder and are compared with the same first snapshot. As long as the checks
// hold, every run starts from the same state, and the order of the rows does not matter.
TEST(Preview, EachFailureReportsOneLineAndLeavesTheFolderAsItWas) {
  const temp_folder folder;
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  write_file(folder.path() / "bad.cmod", "#celmodel__ascii\nmesh\nvertexdesc\nposition f2\n");
  write_file(folder.path() / "out.svg", "an earlier picture\n");
  std::filesystem::create_directory(folder.path() / "folder.svg");
  // A file inside the folder makes it non-empty, and the snapshot would reveal its loss if a run
  // cleared or replaced the folder.
  write_file(folder.path() / "folder.svg" / "kept", "kept\n");
  const auto entries_before = entries_below(folder.path());

  const std::vector<failure_row> rows = failure_rows();
  // Guards the loop below, which would pass silently with no rows.
  ASSERT_FALSE(rows.empty()) << "no rows in preview_errors.txt";
  for (const failure_row& row : rows) {
    SCOPED_TRACE(row.text);
    const run_result run = preview(folder, row.arguments);
    EXPECT_EQ(run.exit_status, row.exit_status);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, row.line + "\n");
    EXPECT_EQ(entries_below(folder.path()), entries_before);
  }
}

// --help and --version, wherever they stand and whichever comes first, print on standard output
// and exit 0, reading and writing no file; a failed write to standard output is an error.
TEST(Preview, HelpAndVersionPrintOnStandardOutput) {
  const temp_folder folder;
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  const auto entries_before = entries_below(folder.path());
  const std::string usage = "usage: orbigrid-preview MODEL SVG\n";
  // The version macro has to be a string literal, since it is joined to its neighbours at compile
  // time.
  const std::string version = "orbigrid-preview " ORBIGRID_VERSION "\n";

  const run_result help = preview(folder, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.standard_error, "");
  EXPECT_TRUE(help.standard_output.starts_with(usage)) << help.standard_output;
  for (const char* option : {"\n  --help ", "\n  --version ", "\n  -- "}) {
    EXPECT_NE(help.standard_output.find(option), std::string::npos) << option;
  }

  // The output of the plain --help run is the expected text for the help rows. Where both options
  // appear, the first decides. Rows with an unknown option or too many operands must still exit 0,
  // so those errors give way to help and version.
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{"--version"}, version},
      {{"orbigrid.cmod", "out.svg", "--help"}, help.standard_output},
      {{"--help", "--version"}, help.standard_output},
      {{"--help", "--no-such-option"}, help.standard_output},
      {{"--version", "--help"}, version},
      {{"orbigrid.cmod", "--version", "a", "b"}, version},
  };
  for (const auto& [arguments, output] : rows) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const run_result run = preview(folder, arguments);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output, output);
    EXPECT_EQ(run.standard_error, "");
  }
  // One snapshot after all the rows is enough: a file written by any of them, such as out.svg,
  // would still be there.
  EXPECT_EQ(entries_below(folder.path()), entries_before);

  run_options no_output;
  no_output.arguments = {"--help"};
  // Descriptor 1 is standard output. The program starts with it closed, so its write fails with
  // the system's "Bad file descriptor" and the exit status must be 1 although --help itself is
  // valid.
  no_output.closed_descriptors = {1};
  const run_result closed = run_program(preview_program, folder.path(), no_output);
  EXPECT_EQ(closed.exit_status, 1);
  EXPECT_EQ(closed.standard_error,
            "orbigrid-preview: cannot write standard output: Bad file descriptor\n");
}

// The wrong call that the table cannot hold: no arguments at all.
TEST(Preview, WithoutArgumentsPrintsTheUsageOnStandardError) {
  const temp_folder folder;
  const run_result run = preview(folder, {});
  // A wrong call exits with 2, unlike the failed writes above, which exit with 1. The usage line
  // is here the whole output, whereas --help goes on to list the options.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "usage: orbigrid-preview MODEL SVG\n");
}

}  // namespace
}  // namespace orbigrid::tools
