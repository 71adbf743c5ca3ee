#pragma once

// Text between the tools and the system. The tools' own text is UTF-8; Windows holds file names,
// and writes to a console, in UTF-16.

#include <filesystem>
#include <string>
#include <string_view>

namespace orbigrid::tools {

// The file's name as it goes into a message: on Windows its UTF-16 name in UTF-8 (a lone
// surrogate as U+FFFD), elsewhere the name's bytes as given.
std::string shown_name(const std::filesystem::path& file);

// Writes `line`, UTF-8, and a line end to standard error. A Windows console gets it as UTF-16,
// which it shows right whatever its code page; a file or a pipe gets the UTF-8 bytes.
void write_error_line(std::string_view line);

}  // namespace orbigrid::tools
