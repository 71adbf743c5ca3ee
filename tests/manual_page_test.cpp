// The manual pages' examples of diagnostics: the README's, and word for word what the programs
// print.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/model_output.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = ORBIGRID_SOURCE_DIR;

// A roff text line as it reads once formatted: the escapes that the pages use for a backslash,
// a minus sign, a zero-width mark and a font change taken out. Any other escape is left as
// written, so that a comparison shows it.
std::string formatted(std::string_view roff) {
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] != '\\' || i + 1 == roff.size()) {
      text += roff[i];
      continue;
    }
    const char escape = roff[++i];
    if (escape == 'e' || escape == '\\') {
      text += '\\';
    } else if (escape == '-') {
      text += '-';
    } else if (escape == 'f') {
      ++i;  // the font's one-letter name
    } else if (escape != '&' && escape != '%') {
      text += {'\\', escape};
    }
  }
  return text;
}

// The lines of the example displays (.EX to .EE) in one section of a manual page, formatted.
std::vector<std::string> example_lines(const std::string& page, std::string_view section) {
  std::vector<std::string> lines;
  bool in_section = false;
  bool in_example = false;
  const std::string source = read_file(source_dir / "man" / page);
  for (const std::string_view line : split_lines(source)) {
    if (line.starts_with(".SH ")) {
      in_section = line.substr(4) == section;
    } else if (line == ".EX" || line == ".EE") {
      in_example = line == ".EX";
    } else if (in_section && in_example) {
      lines.push_back(formatted(line));
    }
  }
  return lines;
}

// The lines of the README's indented blocks that start with `start`, without the indent.
std::vector<std::string> readme_examples(std::string_view start) {
  constexpr std::string_view indent = "    ";
  std::vector<std::string> lines;
  const std::string readme = read_file(source_dir / "README.md");
  for (const std::string_view line : split_lines(readme)) {
    if (line.starts_with(indent) && line.substr(indent.size()).starts_with(start)) {
      lines.emplace_back(line.substr(indent.size()));
    }
  }
  return lines;
}

TEST(ManualPages, DiagnosticsShowTheReadmesExamples) {
  const std::vector<std::string> program_examples = readme_examples("orbigrid: ");
  const std::vector<std::string> preview_examples = readme_examples("orbigrid-preview: ");
  ASSERT_FALSE(program_examples.empty());
  ASSERT_FALSE(preview_examples.empty());
  EXPECT_EQ(example_lines("orbigrid.1", "DIAGNOSTICS"), program_examples);
  std::vector<std::string> preview_lines;
  for (const std::string& line : example_lines("orbigrid-preview.1", "DIAGNOSTICS")) {
    if (line.starts_with("orbigrid-preview: ")) preview_lines.push_back(line);
  }
  EXPECT_EQ(preview_lines, preview_examples);
}

TEST(ManualPages, DiagnosticsExamplesAreWhatOrbigridPrints) {
  const std::vector<std::string> program_lines = example_lines("orbigrid.1", "DIAGNOSTICS");
  ASSERT_EQ(program_lines.size(), 2u);

  // orbigrid in a folder that it may not write to, then cut short by a file-size limit.
  const temp_folder read_only;
  fs::permissions(read_only.path(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  run_options unprivileged;
  unprivileged.unprivileged = true;
  ORBIGRID_RUN_OR_SKIP(refused, orbigrid_program(), read_only.path(), unprivileged);
  EXPECT_EQ(refused.standard_error, program_lines[0] + "\n");
  const temp_folder limited;
  run_options small_files;
  small_files.file_size_limit = 100'000;
  EXPECT_EQ(run_program(orbigrid_program(), limited.path(), small_files).standard_error,
            program_lines[1] + "\n");
}

TEST(ManualPages, DiagnosticsExamplesAreWhatOrbigridPreviewPrints) {
  const std::vector<std::string> preview_lines = example_lines("orbigrid-preview.1", "DIAGNOSTICS");
  ASSERT_EQ(preview_lines.size(), 2u);

  // orbigrid-preview on the model without its 30th line, as the page has it, then with one
  // argument only.
  const temp_folder folder;
  std::string bad_model;
  const std::vector<std::string_view> model_lines = split_lines(generated_model());
  for (std::size_t n = 0; n < model_lines.size(); ++n) {
    if (n + 1 != 30) bad_model += std::string(model_lines[n]) + "\n";
  }
  write_file(folder.path() / "bad.cmod", bad_model);
  const program preview = built_program(ORBIGRID_PREVIEW);
  run_options bad_model_run;
  bad_model_run.arguments = {"bad.cmod", "bad.svg"};
  EXPECT_EQ(run_program(preview, folder.path(), bad_model_run).standard_error,
            preview_lines[0] + "\n");
  run_options one_argument;
  one_argument.arguments = {"bad.cmod"};
  EXPECT_EQ(run_program(preview, folder.path(), one_argument).standard_error,
            preview_lines[1] + "\n");
}

// The options of orbigrid-preview's page are those that its --help lists, in the same order.
TEST(ManualPages, PreviewOptionsAreThoseItsHelpLists) {
  std::vector<std::string> page_options;
  bool in_options = false;
  bool item = false;
  const std::string page = read_file(source_dir / "man" / "orbigrid-preview.1");
  for (const std::string_view line : split_lines(page)) {
    if (line.starts_with(".SH ")) in_options = line == ".SH OPTIONS";
    if (in_options && item && line.starts_with(".B ")) {
      page_options.push_back(formatted(line.substr(3)));
    }
    item = line == ".TP";
  }

  const temp_folder folder;
  run_options help;
  help.arguments = {"--help"};
  const run_result run = run_program(built_program(ORBIGRID_PREVIEW), folder.path(), help);
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  std::vector<std::string> help_options;
  for (const std::string_view line : split_lines(run.standard_output)) {
    if (line.starts_with("  -")) help_options.emplace_back(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_FALSE(help_options.empty()) << run.standard_output;
  EXPECT_EQ(page_options, help_options);
}

}  // namespace
}  // namespace orbigrid::testing
