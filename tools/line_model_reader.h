#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "line_model.h"

namespace orbigrid::tools {

// Bad input: what was expected, and on which line (1-based) of the text.
class line_model_error : public std::runtime_error {
 public:
  line_model_error(std::size_t line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Reads the ASCII form of a cmod model made of line primitives: the "#celmodel__ascii"
// signature line, material blocks (emissive, diffuse, opacity), then mesh blocks whose
// only vertex attribute is "position f3", each with its vertices and linelist or linestrip
// groups. Items are separated by any white space; "#" starts a comment that runs to the end
// of its line. Throws line_model_error on anything else, and on counts, indices or material
// numbers that do not add up.
line_model read_line_model(std::string_view text);

// Reads a model file. Throws line_model_error, or std::runtime_error when it cannot be read.
line_model read_line_model_file(const std::filesystem::path& file);

}  // namespace orbigrid::tools
