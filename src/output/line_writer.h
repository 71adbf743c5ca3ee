#pragma once

// The one writer of the model file. Every character of "orbigrid.cmod" passes through here.
// Any failure to open or write the file ends the process with a diagnostic on standard error
// and a non-zero exit status; the file stays open until the process ends, and the final
// flush and close are checked then.

#include <initializer_list>
#include <string_view>

#include "output/line_item.h"

namespace orbigrid {

inline constexpr const char* model_file_name = "orbigrid.cmod";

// Creates or truncates the model file in the current folder.
void open_model_file();

// Writes the text as it stands, then a line feed.
void write_plain_line(std::string_view text);

// Writes a blank, the items separated by single blanks (integers in 11-character fields,
// reals in 16-character fields), then a line feed.
void write_list_line(std::initializer_list<line_item> items);

}  // namespace orbigrid
