#pragma once

// The one writer of the model file. Every character of "orbigrid.cmod" passes through here.
// Any failure to open or write the file ends the process with a diagnostic on standard error
// and a non-zero exit status; the file stays open until the process ends, and the final
// flush and close are checked then.

#include <string_view>

#include "output/line_buffer.h"
#include "output/list_line.h"

namespace orbigrid {

inline constexpr const char* model_file_name = "orbigrid.cmod";

// Creates or truncates the model file in the current folder.
void open_model_file();

// Writes the text as it stands, then a line feed.
void write_plain_line(std::string_view text);

// The buffer the lines are rendered into, which sends them on to the model file.
line_buffer& model_lines();

// Writes a blank, the items separated by single blanks (texts as they are, integers in
// 11-character fields, reals in 16-character fields), then a line feed.
template <typename... Items>
void write_list_line(const Items&... items) {
  render_list_line(model_lines(), items...);
}

}  // namespace orbigrid
