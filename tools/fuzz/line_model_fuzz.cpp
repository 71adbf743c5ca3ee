// libFuzzer target: any bytes to the line-model reader, and what it accepts to the SVG writer.
// A line_model_error naming a line of the text is the answer to bad input; anything else that
// escapes, a crash, a sanitizer's report, a leak or a hang is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "line_model_reader.h"
#include "svg_preview.h"

namespace {

using namespace orbigrid::tools;

// The lines of the text: an empty one still has its first line, where the signature belongs.
std::size_t line_count(std::string_view text) {
  const auto line_feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  const bool open_last_line = !text.empty() && text.back() != '\n';
  return std::max<std::size_t>(1, line_feeds + (open_last_line ? 1 : 0));
}

std::optional<line_model> read_or_refuse(std::string_view text) {
  try {
    return read_line_model(text);
  } catch (const line_model_error& error) {
    if (error.line() < 1 || error.line() > line_count(text)) {
      std::fprintf(stderr, "error at line %zu of a text of %zu lines: %s\n", error.line(),
                   line_count(text), error.what());
      std::abort();
    }
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
#ifdef ORBIGRID_PLANTED_CRASH
  if (text.starts_with("#planted crash")) std::abort();
#endif
  if (const std::optional<line_model> model = read_or_refuse(text)) svg_top_view(*model);
  return 0;
}
