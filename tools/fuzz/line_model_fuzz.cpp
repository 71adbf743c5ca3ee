// libFuzzer target: any bytes to the line-model reader, and what it accepts to the SVG writer.
// A line_model_error naming a line of the text is the answer to bad input; anything else that
// escapes, a crash, a sanitizer's report, a leak or a hang is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#ifdef ORBIGRID_PLANTED_FINDINGS
#include <chrono>
#include <thread>
#endif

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
#ifdef ORBIGRID_PLANTED_FINDINGS
    // A reader that names a line outside the text, or throws something else, on these inputs.
    if (text.starts_with("#planted line zero")) throw line_model_error(0, "planted");
    if (text.starts_with("#planted line past"))
      throw line_model_error(line_count(text) + 1, "planted");
    if (text.starts_with("#planted exception")) throw std::runtime_error("planted");
#endif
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
#ifdef ORBIGRID_PLANTED_FINDINGS
  // One fault of each kind that a run must report, each on an input of its own.
  if (text.starts_with("#planted crash")) std::abort();
  if (text.starts_with("#planted overflow")) {
    volatile char* bytes = new char[size];
    bytes[size] = 0;
    delete[] bytes;
  }
  if (text.starts_with("#planted undefined")) {
    volatile int most = 2147483647;
    volatile int more = most + static_cast<int>(size);
    (void)more;
  }
  if (text.starts_with("#planted leak")) {
    // Lost when the block ends: nothing frees it.
    void* volatile lost = std::malloc(size);
    (void)lost;
  }
  if (text.starts_with("#planted hang")) std::this_thread::sleep_for(std::chrono::seconds(30));
  if (text.starts_with("#planted memory")) {
    static void* volatile kept;
    kept = std::malloc(std::size_t{3} << 30);
    std::free(kept);
  }
#endif
  if (const std::optional<line_model> model = read_or_refuse(text)) svg_top_view(*model);
  return 0;
}
