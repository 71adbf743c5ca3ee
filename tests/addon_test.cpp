// The Celestia add-on as the build assembles and installs it, and the README's copy of its
// catalog.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/model_output.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = ORBIGRID_SOURCE_DIR;
const fs::path build_dir = ORBIGRID_BUILD_DIR;
const fs::path shipped_catalog = source_dir / "addon" / "orbigrid.ssc";

// Every file under `folder`, as paths relative to it with forward slashes, sorted.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory())
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

run_result cmake_install(const fs::path& prefix, std::vector<std::string> extra) {
  run_options options;
  options.arguments = {"--install", build_dir.string(), "--prefix", prefix.string()};
  options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
  return run_program(host_program(ORBIGRID_CMAKE), prefix, options);
}

TEST(Addon, BuildAssemblesTheCatalogAndTheProgramsModel) {
  const fs::path folder = build_dir / "addon" / "orbigrid";
  EXPECT_EQ(files_under(folder),
            (std::vector<std::string>{"models/orbigrid.cmod", "orbigrid.ssc"}));
  EXPECT_TRUE(read_file(folder / "models" / "orbigrid.cmod") == generated_model());
  EXPECT_EQ(read_file(folder / "orbigrid.ssc"), read_file(shipped_catalog));
}

TEST(Addon, InstallsAsOneFolderIntoTheExtrasFolder) {
  const temp_folder extras;
  const run_result run = cmake_install(extras.path(), {"--component", "addon"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_output << run.standard_error;
  EXPECT_EQ(files_under(extras.path()),
            (std::vector<std::string>{"orbigrid/models/orbigrid.cmod", "orbigrid/orbigrid.ssc"}));
  EXPECT_TRUE(read_file(extras.path() / "orbigrid" / "models" / "orbigrid.cmod") ==
              generated_model());
  EXPECT_EQ(read_file(extras.path() / "orbigrid" / "orbigrid.ssc"), read_file(shipped_catalog));
}

// The files that addon/README.txt lists under "The files": the first word of each indented
// line of that section.
std::vector<std::string> files_the_addon_readme_lists() {
  std::vector<std::string> files;
  bool in_section = false;
  const std::string readme = read_file(source_dir / "addon" / "README.txt");
  for (const std::string_view line : split_lines(readme)) {
    if (line == "The files")
      in_section = true;
    else if (in_section && line.starts_with("  "))
      files.emplace_back(line.substr(2, line.find(' ', 2) - 2));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The archives carry the add-on with its notes: the README.txt among them names each file.
TEST(Addon, ReadmeListsEveryFileTheArchivesCarry) {
  const temp_folder extras;
  for (const char* component : {"addon", "addon_notes"}) {
    const run_result run = cmake_install(extras.path(), {"--component", component});
    ASSERT_EQ(run.exit_status, 0) << run.standard_output << run.standard_error;
  }
  EXPECT_EQ(files_under(extras.path() / "orbigrid"), files_the_addon_readme_lists());
}

// What a distribution ships: the programs, their manual pages, the release notes and the
// add-on in Celestia's extras folder below the prefix.
TEST(Addon, PlainInstallTakesTheProgramsTheirManualPagesTheReleaseNotesAndTheAddon) {
  const temp_folder prefix;
  const run_result run = cmake_install(prefix.path(), {});
  ASSERT_EQ(run.exit_status, 0) << run.standard_output << run.standard_error;
  std::vector<std::string> expected = {
      ORBIGRID_BIN_DIR "/" ORBIGRID_PROGRAM_NAME,
      ORBIGRID_BIN_DIR "/" ORBIGRID_PREVIEW_NAME,
      ORBIGRID_DOC_DIR "/NEWS.md",
      ORBIGRID_EXTRAS_DIR "/orbigrid/models/orbigrid.cmod",
      ORBIGRID_EXTRAS_DIR "/orbigrid/orbigrid.ssc",
      ORBIGRID_MAN_DIR "/man1/orbigrid-preview.1",
      ORBIGRID_MAN_DIR "/man1/orbigrid.1",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_under(prefix.path()), expected);
  EXPECT_TRUE(read_file(prefix.path() / ORBIGRID_EXTRAS_DIR / "orbigrid" / "models" /
                        "orbigrid.cmod") == generated_model());
  EXPECT_EQ(read_file(prefix.path() / ORBIGRID_DOC_DIR / "NEWS.md"),
            read_file(source_dir / "NEWS.md"));
}

// The entry as it was checked in Celestia: the grid flat in the J2000 ecliptic, fixed, the
// red marker toward the vernal equinox, one circle per astronomical unit, listed among no
// planets and never selected by a click.
constexpr std::string_view checked_entry =
    "\"Orbigrid\" \"Sol\"\n"
    "{\n"
    "\tClass \"diffuse\"\n"
    "\tMesh \"orbigrid.cmod\"\n"
    "\tNormalizeMesh false\n"
    "\tMeshScale 149597870.7\n"
    "\tRadius 3769866341\n"
    "\tFixedPosition [ 0 0 0 ]\n"
    "\tOrientation [ 90 1 0 0 ]\n"
    "\tFixedRotation { MeridianAngle 180 }\n"
    "}\n";

TEST(Addon, CatalogIsTheCheckedEntryWithAComment) {
  const std::string catalog = read_file(shipped_catalog);
  std::string entry;
  bool comment_above = false;
  for (const std::string_view line : split_lines(catalog)) {
    const std::string_view indented =
        line.substr(std::min(line.find_first_not_of('\t'), line.size()));
    if (indented.starts_with('#')) {
      comment_above = true;
      continue;
    }
    if (line.starts_with('\t')) {
      EXPECT_TRUE(comment_above) << "no comment above: " << line;
    }
    comment_above = false;
    entry += std::string(line) + "\n";
  }
  EXPECT_EQ(entry, checked_entry)
      << "addon/orbigrid.ssc, its comments left out, is not the entry that checked_entry in "
         "tests/addon_test.cpp holds: a changed property is checked in Celestia, then set there "
         "too";
}

TEST(Addon, ReadmeShowsTheShippedCatalog) {
  const std::string readme = read_file(source_dir / "README.md");
  const std::string block = "```\n" + read_file(shipped_catalog) + "```\n";
  EXPECT_NE(readme.find(block), std::string::npos)
      << "README.md must show addon/orbigrid.ssc as it stands, in a ``` block";
}

}  // namespace
}  // namespace orbigrid::testing
