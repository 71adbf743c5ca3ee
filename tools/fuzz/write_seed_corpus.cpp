// write_seed_corpus MODEL FOLDER: writes the line-model fuzzer's seed corpus into FOLDER,
// beside MODEL (the program's model): the start of MODEL, cut off inside a line, and the
// reader test's good model (also with CR LF line ends), its other forms and damaged ones, a
// file each.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "support/line_model_cases.h"

namespace {

namespace cases = orbigrid::testing::line_model_cases;

// Where the cut of the model falls: past the header and materials, among the first mesh's
// vertices, and well inside the fuzzer's longest input.
constexpr std::size_t cut_near = 3000;

std::optional<std::string> read_whole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_whole(const std::string& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "write_seed_corpus: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

// The start of the text up to half-way through the line that holds byte `near`.
std::string_view cut_inside_line(std::string_view text, std::size_t near) {
  const std::size_t line_start = text.rfind('\n', near) + 1;
  const std::size_t line_end = std::min(text.find('\n', near), text.size());
  return text.substr(0, line_start + (line_end - line_start) / 2);
}

// Writes the case's text into FOLDER/PREFIX_NAME.cmod.
bool write_case(const std::string& folder, const std::string& prefix, const char* name,
                const std::optional<std::string>& text) {
  if (!text) {
    std::fprintf(stderr,
                 "write_seed_corpus: the good model does not hold the text that \"%s\" replaces\n",
                 name);
    return false;
  }
  return write_whole(folder + "/" + prefix + "_" + cases::identifier(name) + ".cmod", *text);
}

bool write_cases(const std::string& folder) {
  if (!write_whole(folder + "/good_model.cmod", cases::good_model) ||
      !write_whole(folder + "/good_model_crlf.cmod",
                   cases::with_crlf_line_ends(cases::good_model))) {
    return false;
  }
  for (const cases::same_model& same : cases::same_models) {
    if (!write_case(folder, "same", same.name, cases::same_text(same))) return false;
  }
  for (const cases::bad_model& bad : cases::bad_models) {
    if (!write_case(folder, "bad", bad.name, cases::damaged_text(bad))) return false;
  }
  int number = 0;
  for (const cases::exact_number& exact : cases::exact_numbers) {
    const std::string name = folder + "/number_" + std::to_string(++number) + ".cmod";
    if (!write_whole(name, cases::good_model_with_number(exact.text))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_seed_corpus MODEL FOLDER\n");
    return 2;
  }
  const std::string folder = argv[2];
  const std::optional<std::string> model = read_whole(argv[1]);
  if (!model || model->size() <= cut_near) {
    std::fprintf(stderr, "write_seed_corpus: cannot read the model %s\n", argv[1]);
    return 1;
  }
  const bool written =
      write_whole(folder + "/model_start.cmod", cut_inside_line(*model, cut_near)) &&
      write_cases(folder);
  return written ? 0 : 1;
}
