#pragma once

// The line-model reader's cases, shared by its test and the fuzzer's seed corpus: a good model,
// other ways of writing it, and ways of damaging it, each with the line and the message the
// reader must report.

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbigrid::testing::line_model_cases {

using namespace std::string_view_literals;

// Two materials and one mesh with both primitives, laid out with comments, blank lines, tabs
// and the leading blanks the generator writes.
inline constexpr std::string_view good_model =
    "#celmodel__ascii\n"         // 1
    " # a comment line\n"        // 2
    " material\t\t# 0 = grey\n"  // 3
    " emissive 0.3 0.3 0.3\n"    // 4
    " diffuse  0.3 0.3 0.3\n"    // 5
    " opacity 1\n"               // 6
    " end_material\n"            // 7
    "material\n"                 // 8
    "diffuse 1 0 0\n"            // 9
    "end_material\n"             // 10
    "  \n"                       // 11
    " mesh\n"                    // 12
    " # circle 1.00000000\n"     // 13
    " vertexdesc\n"              // 14
    " position f3\n"             // 15
    " end_vertexdesc\n"          // 16
    " vertices            3\n"   // 17
    "  0.5 -4.37113883E-08 0\n"  // 18
    "  1 0 0\n"                  // 19
    "  0 1 0\n"                  // 20
    " linestrip 0 4\n"           // 21
    "  0 1 2\n"                  // 22
    "  0\n"                      // 23
    " linelist 1 2\n"            // 24
    "  1 2\n"                    // 25
    "  end_mesh\n";              // 26

// Ways of writing the good model that Celestia reads as the same model: the first occurrence of
// `replace` in the good model replaced by `with`.
struct same_model {
  const char* name;
  std::string_view replace;
  std::string_view with;
};

inline constexpr same_model same_models[] = {
    {"blanks after the signature", "#celmodel__ascii\n", "#celmodel__ascii \t\n"},
    {"plus signs on numbers", "  0.5 -4.37113883E-08 0\n", "  +5e-1 -4.37113883E-08 +0\n"},
    {"plus sign with an exponent", " opacity 1\n", " opacity +1000e-3\n"},
    {"plus signs on counts, indices and material numbers", " linelist 1 2\n  1 2\n",
     " linelist +1 +2\n  +1 +2\n"},
};

// Numbers written in forms the good model does not show, with the float Celestia reads from each:
// subnormal ones, those that round to the ends of the float's range, and zeros written with an
// exponent. Each is read as the y of the good model's second vertex (line 19).
struct exact_number {
  const char* text;
  float value;
};

inline constexpr exact_number exact_numbers[] = {
    {"1e-40", 0x1.16c2p-133f},
    {"+1e-40", 0x1.16c2p-133f},
    {"-1.4e-45", -0x1p-149f},  // the smallest subnormal
    {"8e-46", 0x1p-149f},      // rounds up to it
    {"0.000000000000000000000000000000000000000000001", 0x1p-149f},
    {"1.17549421e-38", 0x1.fffffcp-127f},  // the largest subnormal
    {"1.1754943e-38", 0x1p-126f},          // rounds up to the smallest normal float
    {"-3.4028235e38", -0x1.fffffep+127f},  // rounds to the largest float
    {"0", 0.0f},
    {"0.0", 0.0f},
    {"0e5", 0.0f},
    {"+0.000e-999", 0.0f},
    {"-0", -0.0f},
};

struct bad_model {
  const char* name;
  std::string_view replace;  // the first occurrence of this in the good model...
  std::string_view with;     // ...by this; with an empty `replace`, `with` is the whole text
  std::size_t line;
  const char* message;  // part of the message
};

inline constexpr bad_model bad_models[] = {
    {"empty file", "", "", 1, "expected the signature line \"#celmodel__ascii\", found \"\""},
    {"binary signature", "#celmodel__ascii", "#celmodel_binary", 1, "found \"#celmodel_binary\""},
    {"blank before signature", "#celmodel__ascii", " #celmodel__ascii", 1, "signature line"},
    {"byte-order mark before signature", "#celmodel__ascii", "\xef\xbb\xbf#celmodel__ascii", 1,
     "found \"\\xef\\xbb\\xbf#celmodel__ascii\""},
    {"item after signature", "#celmodel__ascii", "#celmodel__ascii material", 1,
     "found \"#celmodel__ascii material\""},
    {"binary file, shown escaped", "",
     "\x7f"
     "ELF\x02\x01\x1b[2J\\\n",
     1, "found \"\\x7fELF\\x02\\x01\\x1b[2J\\\\\""},
    {"long first line, shown escaped and shortened", "",
     "\x1b[1m#celmodel__ascii\x1b[0m\0\t(UTF-8, line feeds)\n"sv, 1,
     "expected the signature line \"#celmodel__ascii\", found "
     "\"\\x1b[1m#celmodel__ascii\\x1b[0m\\x00\\x09(UTF-8, line f...\""},
    {"control byte in a number", "  1 0 0\n", "  1 0\x07 0\n", 19, "found \"0\\x07\""},
    {"too few vertex lines", " vertices            3", " vertices 4", 21,
     "expected a number (vertex 4 of 4), found \"linestrip\""},
    {"too many vertex lines", " vertices            3", " vertices 2", 20,
     "\"end_mesh\" after the 2 vertices declared, found \"0\""},
    {"too few index lines", " linestrip 0 4", " linestrip 0 5", 24,
     "expected an index (5 of 5), found \"linelist\""},
    {"too many index lines", " linestrip 0 4", " linestrip 0 3", 23,
     "after the 3 vertices and the indices declared, found \"0\""},
    {"index at the vertex count", "  1 2\n", "  1 3\n", 25,
     "index 3 is not below the vertex count 3"},
    {"material without a block", " linelist 1 2", " linelist 2 2", 24,
     "material 2 is not declared (the model has 2)"},
    {"unknown primitive", " linelist 1 2", " trilist 1 2", 24,
     "expected \"linelist\", \"linestrip\" or \"end_mesh\""},
    {"unknown material keyword", " opacity 1", " specular 1", 6,
     "expected \"emissive\", \"diffuse\", \"opacity\" or \"end_material\", found \"specular\""},
    {"unknown keyword between blocks", "  \n mesh", "  \n meshes", 12,
     "expected material, mesh or the end of the file, found \"meshes\""},
    {"other vertex attribute", " end_vertexdesc", " normal f3\n end_vertexdesc", 16,
     "\"end_vertexdesc\" (the only vertex attribute read is \"position f3\"), found \"normal\""},
    {"not a number", "  1 0 0\n", "  1 0x 0\n", 19,
     "expected a number (vertex 2 of 3), found \"0x\""},
    {"not a finite number", "  1 0 0\n", "  1 nan 0\n", 19, "found \"nan\""},
    {"number out of range", "  1 0 0\n", "  1 1e39 0\n", 19, "found \"1e39\""},
    {"number just past the largest float", "  1 0 0\n", "  1 -3.4028236e38 0\n", 19,
     "expected a number (vertex 2 of 3), found \"-3.4028236e38\""},
    {"number that rounds to zero", "  1 0 0\n", "  1 1e-50 0\n", 19,
     "expected a number (vertex 2 of 3), found \"1e-50\""},
    {"number just below half the smallest subnormal", "  1 0 0\n", "  1 -7e-46 0\n", 19,
     "found \"-7e-46\""},
    {"number at exactly half the smallest subnormal, which rounds to even zero", "  1 0 0\n",
     "  1 7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
     "094181060791015625e-46 0\n",
     19,
     "expected a number (vertex 2 of 3), found \"7.00649232162408535461864791644958065640...\""},
    {"number that rounds to zero with a plus sign", "  1 0 0\n", "  1 +0.00001e-45 0\n", 19,
     "found \"+0.00001e-45\""},
    {"hexadecimal number", "  1 0 0\n", "  1 0x1p0 0\n", 19, "found \"0x1p0\""},
    {"plus sign before a minus sign", "  1 0 0\n", "  1 +-1 0\n", 19, "found \"+-1\""},
    {"plus sign alone", "  1 0 0\n", "  1 + 0\n", 19, "found \"+\""},
    {"hexadecimal integer", "  1 0 0\n", "  1 0x10 0\n", 19, "found \"0x10\""},
    {"hexadecimal count with a plus sign", " linestrip 0 4", " linestrip 0 +0x4", 21,
     "expected an index count, found \"+0x4\""},
    {"decimal comma", "  1 0 0\n", "  1 1,5 0\n", 19, "found \"1,5\""},
    {"infinite number", "  1 0 0\n", "  1 -inf 0\n", 19, "found \"-inf\""},
    {"negative index", "  0 1 2\n", "  0 -1 2\n", 22, "expected an index (2 of 4), found \"-1\""},
    {"count that is not an integer", " vertices            3", " vertices 3.0", 17,
     "expected a vertex count, found \"3.0\""},
    {"material after a mesh", "  end_mesh\n", "  end_mesh\nmaterial\nend_material\n", 27,
     "expected mesh or the end of the file, found \"material\""},
    {"cut off inside a material", "", "#celmodel__ascii\nmaterial\n diffuse 1 0\n", 3,
     "expected a number (diffuse colour component), but the file ends inside a material block"},
    {"cut off among the vertices",
     "  0 1 0\n linestrip 0 4\n  0 1 2\n  0\n linelist 1 2\n"
     "  1 2\n  end_mesh\n",
     "", 19, "but the file ends inside a mesh block"},
    {"cut off before end_mesh", "  end_mesh\n", "", 25,
     "\"end_mesh\" after the 3 vertices and the indices declared, but the file ends inside a "
     "mesh block"},
    {"cut off without a final line feed", "  1 2\n  end_mesh\n", "  1 2", 25,
     "but the file ends inside a mesh block"},
    {"next mesh without end_mesh", "  end_mesh\n",
     " mesh\n vertexdesc\n position f3\n end_vertexdesc\n vertices 0\n end_mesh\n", 26,
     "\"end_mesh\" after the 3 vertices and the indices declared, found \"mesh\""},
};

// The good model with the first occurrence of `replace` replaced by `with`, or nothing when it
// does not hold `replace`.
inline std::optional<std::string> rewritten_good_model(std::string_view replace,
                                                       std::string_view with) {
  std::string text(good_model);
  const std::size_t at = text.find(replace);
  if (at == std::string::npos) return std::nullopt;
  return text.replace(at, replace.size(), with);
}

inline std::optional<std::string> same_text(const same_model& same) {
  return rewritten_good_model(same.replace, same.with);
}

// The good model with `number` as the y of its second vertex.
inline std::string good_model_with_number(std::string_view number) {
  return *rewritten_good_model("  1 0 0\n", "  1 " + std::string(number) + " 0\n");
}

// The damaged text, or nothing when the good model does not hold what `bad` replaces.
inline std::optional<std::string> damaged_text(const bad_model& bad) {
  if (bad.replace.empty()) return std::string(bad.with);
  return rewritten_good_model(bad.replace, bad.with);
}

// The text with CR LF line ends, as a Windows editor writes it: every case is also read so.
inline std::string with_crlf_line_ends(std::string_view text) {
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The case's name with every character but letters and digits as '_': a test name, or a file
// name.
inline std::string identifier(const char* case_name) {
  std::string name = case_name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace orbigrid::testing::line_model_cases
