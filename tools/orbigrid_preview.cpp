// orbigrid-preview MODEL SVG: draws the line model MODEL (ASCII cmod), seen from above, into
// the SVG file SVG. On bad input it reports the line at fault and writes no file.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "line_model_reader.h"
#include "svg_preview.h"

namespace {

using namespace orbigrid::tools;

void report_write_failure(const std::filesystem::path& file, int reason) {
  std::fprintf(stderr, "orbigrid-preview: cannot write %s: %s\n", file.c_str(),
               std::strerror(reason));
}

// Writes the file; if writing fails once it is open, the partial file is removed.
bool write_whole_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    report_write_failure(file, errno);
    return false;
  }
  out << bytes;
  out.close();
  if (out) return true;
  const int reason = errno;
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  report_write_failure(file, reason);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbigrid-preview MODEL SVG\n");
    return 2;
  }
  const std::filesystem::path model_file = argv[1];
  const std::filesystem::path svg_file = argv[2];
  std::string svg;
  try {
    svg = svg_top_view(read_line_model_file(model_file));
  } catch (const line_model_error& error) {
    std::fprintf(stderr, "orbigrid-preview: %s:%zu: %s\n", model_file.c_str(), error.line(),
                 error.what());
    return EXIT_FAILURE;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orbigrid-preview: %s\n", error.what());
    return EXIT_FAILURE;
  }
  return write_whole_file(svg_file, svg) ? EXIT_SUCCESS : EXIT_FAILURE;
}
