#include "output/line_writer.h"

#include "output/line_buffer.h"
#include "output/list_line.h"
#include "output/model_file.h"

namespace orbigrid {
namespace {

// The process-wide writer. It lives until the process ends: the normal exit, after main has
// returned, runs its destructor, which writes out the last buffered lines and closes the file.
// Both steps are checked, so a failure there still ends the run with a non-zero status.
struct model_output {
  model_file file;
  line_buffer lines{file};

  model_output() = default;
  model_output(const model_output&) = delete;
  model_output& operator=(const model_output&) = delete;
  ~model_output() {
    if (!file.is_open()) return;
    lines.flush();
    file.close();
  }
};

model_output the_output;

}  // namespace

void open_model_file() {
  the_output.file.open(model_file_name);
}

void write_plain_line(std::string_view text) {
  render_plain_line(the_output.lines, text);
}

line_buffer& model_lines() {
  return the_output.lines;
}

}  // namespace orbigrid
