#include "line_model_reader.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "native_text.h"

namespace orbigrid::tools {
namespace {

constexpr std::string_view signature = "#celmodel__ascii";

struct token {
  std::string_view text;
  std::size_t line;
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits the text after the signature line into white-space separated tokens, dropping
// comments, and keeps count of lines.
class token_stream {
 public:
  token_stream(std::string_view text, std::size_t first_line) : text_(text), line_(first_line) {}

  std::optional<token> peek() {
    skip_space_and_comments();
    if (position_ == text_.size()) return std::nullopt;
    std::size_t end = position_;
    while (end < text_.size() && !is_space(text_[end])) ++end;
    return token{text_.substr(position_, end - position_), line_};
  }

  std::optional<token> next() {
    std::optional<token> current = peek();
    if (current) position_ += current->text.size();
    return current;
  }

  // The last line of the text: where an error goes when the text ends too soon.
  std::size_t last_line() const {
    const bool ends_with_line_feed = !text_.empty() && text_.back() == '\n';
    return ends_with_line_feed ? line_ - 1 : line_;
  }

 private:
  void skip_space_and_comments() {
    while (position_ < text_.size()) {
      const char c = text_[position_];
      if (c == '#') {
        while (position_ < text_.size() && text_[position_] != '\n') ++position_;
      } else if (is_space(c)) {
        if (c == '\n') ++line_;
        ++position_;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_;
};

// The text with every byte outside printable ASCII written as \xNN (and the backslash as
// \\), so that a binary file shows no control characters on the terminal.
std::string escaped(std::string_view text) {
  constexpr char hex_digits[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += {'\\', 'x', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
    }
  }
  return shown;
}

// Shows a token in a message, shortened if it is long.
std::string quoted(std::string_view text) {
  constexpr std::size_t longest_shown = 40;
  const bool shortened = text.size() > longest_shown;
  // Appended piece by piece: GCC 12 at -O3 warns of an overlap (-Wrestrict) that cannot happen
  // in "\"" + std::string.
  std::string shown(1, '"');
  shown += escaped(shortened ? text.substr(0, longest_shown) : text);
  shown += shortened ? "...\"" : "\"";
  return shown;
}

// A number may carry a leading '+' before its digits, as Celestia reads it ("+1", "+1e-3").
std::string_view without_plus_sign(std::string_view text) {
  const bool signed_digits = text.size() > 1 && text[0] == '+' &&
                             (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.');
  return signed_digits ? text.substr(1) : text;
}

// True when the whole of `text` is an unsigned integer in range.
bool parse_whole(std::string_view text, std::uint32_t& value) {
  text = without_plus_sign(text);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// True when the whole of `text` is a decimal real that a float holds, as Celestia reads it: finite,
// subnormal ones included, but not one so small that it rounds to zero (a written zero, such as
// "0.0e5", is read). std::strtof and not std::from_chars, whose floating-point form some standard
// libraries still lack (libc++ before version 17, and so Apple's). In the "C" locale, which this
// tool never leaves, strtof reads the same decimal forms; what it reads beyond them (a leading
// blank, a '+' before anything but a digit or a point, hexadecimal) is refused first. Its ERANGE
// is not used: glibc sets it for every subnormal result, and for one that rounds up to the
// smallest normal float, while the C standard leaves underflow to each library.
bool parse_whole(std::string_view text, float& value) {
  text = without_plus_sign(text);
  const bool starts_decimal = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                                text[0] == '-' || text[0] == '.');
  if (!starts_decimal || text.find_first_of("xX") != std::string_view::npos) return false;
  const std::string terminated(text);
  char* stop = nullptr;
  value = std::strtof(terminated.c_str(), &stop);
  if (stop != terminated.c_str() + terminated.size() || !std::isfinite(value)) return false;
  // A zero read from digits that are not all zeros is a number too small for a float.
  const std::string_view digits = text.substr(0, text.find_first_of("eE"));
  return value != 0 || digits.find_first_of("123456789") == std::string_view::npos;
}

struct counted {
  std::uint32_t value;
  std::size_t line;
};

class model_parser {
 public:
  model_parser(std::string_view text, std::size_t first_line) : tokens_(text, first_line) {}

  line_model parse() {
    line_model model;
    while (next_is("material")) model.materials.push_back(parse_material());
    while (next_is("mesh")) model.meshes.push_back(parse_mesh(model.materials.size()));
    if (const std::optional<token> extra = tokens_.peek()) {
      fail(*extra, model.meshes.empty() ? "material, mesh or the end of the file"
                                        : "mesh or the end of the file");
    }
    return model;
  }

 private:
  bool next_is(std::string_view word) {
    const std::optional<token> upcoming = tokens_.peek();
    return upcoming && upcoming->text == word;
  }

  [[noreturn]] void fail(const token& found, const std::string& expected) {
    throw line_model_error(found.line, "expected " + expected + ", found " + quoted(found.text));
  }

  [[noreturn]] void fail_at_end(const std::string& expected) {
    throw line_model_error(
        tokens_.last_line(),
        "expected " + expected + ", but the file ends inside a " + block_ + " block");
  }

  token take(const std::string& expected) {
    std::optional<token> taken = tokens_.next();
    if (!taken) fail_at_end(expected);
    return *taken;
  }

  void expect(std::string_view word) {
    const token taken = take(quoted(word));
    if (taken.text != word) fail(taken, quoted(word));
  }

  float take_real(const std::string& what) {
    const token taken = take(what);
    float value = 0;
    if (!parse_whole(taken.text, value)) fail(taken, what);
    return value;
  }

  // A count, an index or a material number: a non-negative integer.
  counted take_count(const std::string& what) {
    const token taken = take(what);
    std::uint32_t value = 0;
    if (!parse_whole(taken.text, value)) fail(taken, what);
    return {value, taken.line};
  }

  colour take_colour(std::string_view property) {
    colour value{};
    for (float& component : value) {
      component = take_real("a number (" + std::string(property) + " colour component)");
    }
    return value;
  }

  material parse_material() {
    block_ = "material";
    expect("material");
    material result;
    for (;;) {
      const token property = take("a material property or \"end_material\"");
      if (property.text == "end_material") return result;
      if (property.text == "emissive") {
        result.emissive = take_colour(property.text);
      } else if (property.text == "diffuse") {
        result.diffuse = take_colour(property.text);
      } else if (property.text == "opacity") {
        result.opacity = take_real("a number (opacity)");
      } else {
        fail(property, "\"emissive\", \"diffuse\", \"opacity\" or \"end_material\"");
      }
    }
  }

  void parse_vertex_description() {
    expect("vertexdesc");
    expect("position");
    expect("f3");
    const token end = take("\"end_vertexdesc\"");
    if (end.text != "end_vertexdesc") {
      fail(end, "\"end_vertexdesc\" (the only vertex attribute read is \"position f3\")");
    }
  }

  std::vector<vertex> parse_vertices() {
    expect("vertices");
    const std::uint32_t count = take_count("a vertex count").value;
    std::vector<vertex> vertices;
    for (std::uint32_t index = 0; index < count; ++index) {
      const std::string what =
          "a number (vertex " + std::to_string(index + 1) + " of " + std::to_string(count) + ")";
      const float x = take_real(what);
      const float y = take_real(what);
      const float z = take_real(what);
      vertices.push_back({x, y, z});
    }
    return vertices;
  }

  line_group parse_group(const token& primitive, std::size_t material_count,
                         std::size_t vertex_count) {
    line_group group{
        primitive.text == "linelist" ? line_primitive::line_list : line_primitive::line_strip,
        0,
        {}};
    const counted material = take_count("a material number");
    if (material.value >= material_count) {
      throw line_model_error(material.line, "material " + std::to_string(material.value) +
                                                " is not declared (the model has " +
                                                std::to_string(material_count) + ")");
    }
    group.material = material.value;
    const std::uint32_t count = take_count("an index count").value;
    for (std::uint32_t n = 0; n < count; ++n) {
      const counted index =
          take_count("an index (" + std::to_string(n + 1) + " of " + std::to_string(count) + ")");
      if (index.value >= vertex_count) {
        throw line_model_error(index.line, "index " + std::to_string(index.value) +
                                               " is not below the vertex count " +
                                               std::to_string(vertex_count));
      }
      group.indices.push_back(index.value);
    }
    return group;
  }

  mesh parse_mesh(std::size_t material_count) {
    block_ = "mesh";
    expect("mesh");
    parse_vertex_description();
    mesh result;
    result.vertices = parse_vertices();
    for (;;) {
      const std::string expected =
          "\"linelist\", \"linestrip\" or \"end_mesh\" after the " +
          std::to_string(result.vertices.size()) +
          (result.groups.empty() ? " vertices declared" : " vertices and the indices declared");
      const token next = take(expected);
      if (next.text == "end_mesh") return result;
      if (next.text != "linelist" && next.text != "linestrip") fail(next, expected);
      result.groups.push_back(parse_group(next, material_count, result.vertices.size()));
    }
  }

  token_stream tokens_;
  std::string block_;
};

// The line without the white space at its end.
std::string_view without_trailing_space(std::string_view line) {
  while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

// Celestia reads a signature line that ends in white space (a blank, the CR of a CR LF line end),
// and so does this reader.
line_model read_line_model(std::string_view text) {
  const std::size_t first_line_end = text.find('\n');
  const std::string_view first_line = without_trailing_space(text.substr(0, first_line_end));
  if (first_line != signature) {
    throw line_model_error(
        1, "expected the signature line " + quoted(signature) + ", found " + quoted(first_line));
  }
  if (first_line_end == std::string_view::npos) return {};
  return model_parser(text.substr(first_line_end + 1), 2).parse();
}

line_model read_line_model_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string cannot_read = "cannot read " + shown_name(file);
  if (!in) throw std::runtime_error(cannot_read + ": " + std::strerror(errno));
  if (std::filesystem::is_directory(file)) {
    throw std::runtime_error(cannot_read + ": " + std::strerror(EISDIR));
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error(cannot_read);
  return read_line_model(text);
}

}  // namespace orbigrid::tools
