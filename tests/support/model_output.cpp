/*
 * Runs the program once and keeps its model for later callers, and cuts text into lines.
 */
#include "support/model_output.h"

#include <stdexcept>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {

const std::string& generated_model() {
  // If this throws, the next call runs the program again.
  static const std::string model = [] {
    const temp_folder folder;
    const run_result run = run_program(orbigrid_program(), folder.path());
    if (run.exit_status != 0) throw std::runtime_error("orbigrid failed: " + run.standard_error);
    return read_file(folder.path() / "orbigrid.cmod");
  }();
  return model;
}

// The views point into the caller's buffer; "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace orbigrid::testing
