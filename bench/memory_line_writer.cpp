/*
 * Puts the line writer's functions on a buffer whose sink only counts, so write_grid runs
 * unchanged.
 */
#include "memory_line_writer.h"

#include "output/line_buffer.h"
#include "output/line_writer.h"
#include "output/list_line.h"

namespace orbigrid {
namespace {

class counting_sink final : public line_sink {
 public:
  void drain(std::string_view bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

counting_sink the_sink;
line_buffer the_lines{the_sink};

}  // namespace

void open_model_file() {}

void write_plain_line(std::string_view text) {
  render_plain_line(the_lines, text);
}

line_buffer& model_lines() {
  return the_lines;
}

std::size_t bench::take_rendered_bytes() {
  // Without this flush, the bytes still in the buffer would be counted in the next call's result.
  the_lines.flush();
  const std::size_t count = the_sink.count;
  the_sink.count = 0;
  return count;
}

}  // namespace orbigrid
