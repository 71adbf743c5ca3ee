// orbigrid-preview: the picture it draws, its errors, and the README's picture kept current.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "line_model_reader.h"
#include "support/model_output.h"
#include "support/run_program.h"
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

run_result preview(const temp_folder& folder, std::vector<std::string> arguments) {
  run_options options;
  options.arguments = std::move(arguments);
  return run_program(preview_program, folder.path(), options);
}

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
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  const run_result run = preview(folder, {"orbigrid.cmod", "orbigrid.svg"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  EXPECT_TRUE(read_file(folder.path() / "orbigrid.svg") == read_file(committed_picture))
      << committed_picture << " is out of date: make it again with orbigrid-preview";
}

TEST(Preview, BadModelReportsTheLineAndLeavesNoPicture) {
  const temp_folder folder;
  write_file(folder.path() / "bad.cmod", "#celmodel__ascii\nmesh\nvertexdesc\nposition f2\n");
  const run_result run = preview(folder, {"bad.cmod", "bad.svg"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_error, "orbigrid-preview: bad.cmod:4: expected \"f3\", found \"f2\"\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "bad.svg"));
}

TEST(Preview, ReplacesAnEarlierPictureOnlyWhenTheNewOneIsComplete) {
  const temp_folder folder;
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  write_file(folder.path() / "out.svg", "an earlier picture\n");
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
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"orbigrid.cmod", "out.svg"}));

  const run_result complete = preview(folder, {"orbigrid.cmod", "out.svg"});
  EXPECT_EQ(complete.exit_status, 0) << complete.standard_error;
  EXPECT_EQ(read_file(folder.path() / "out.svg"), read_file(committed_picture));
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"orbigrid.cmod", "out.svg"}));
}

TEST(Preview, FilesItCannotReadOrWrite) {
  const temp_folder folder;
  write_file(folder.path() / "orbigrid.cmod", testing::generated_model());
  const run_result missing = preview(folder, {"missing.cmod", "out.svg"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.standard_error,
            "orbigrid-preview: cannot read missing.cmod: No such file or directory\n");

  const run_result no_folder = preview(folder, {"orbigrid.cmod", "no/such/folder/out.svg"});
  EXPECT_EQ(no_folder.exit_status, 1);
  EXPECT_EQ(no_folder.standard_error,
            "orbigrid-preview: cannot write no/such/folder/out.svg: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.svg"));

  const run_result usage = preview(folder, {"orbigrid.cmod"});
  EXPECT_EQ(usage.exit_status, 2);
  EXPECT_EQ(usage.standard_error, "usage: orbigrid-preview MODEL SVG\n");
}

}  // namespace
}  // namespace orbigrid::tools
