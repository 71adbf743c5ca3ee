// orbigrid-preview MODEL SVG: draws the line model MODEL (ASCII cmod), seen from above, into
// the SVG file SVG. On bad input it reports the line at fault and leaves SVG as it was.
// orbigrid-preview --help and --version print the usage and the version on standard output.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include "line_model_reader.h"
#include "native_text.h"
#include "svg_preview.h"

namespace {

using namespace orbigrid::tools;

void report_write_failure(const std::filesystem::path& file, const std::string& reason) {
  write_error_line("orbigrid-preview: cannot write " + shown_name(file) + ": " + reason);
}

// Creates `file` and opens it for writing, or fails with EEXIST if it is there already.
// Windows' msvcrt, the C library of MinGW programs, predates fopen's "x" (C11) and takes no
// such mode, so there the file is created with _wopen and _O_EXCL.
std::FILE* create_new(const std::filesystem::path& file) {
#ifdef _WIN32
  const int descriptor =
      _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) _close(descriptor);
  return stream;
#else
  return std::fopen(file.string().c_str(), "wbx");
#endif
}

// Creates a file beside `target` under a name no other file has, and opens it for writing.
std::FILE* create_beside(const std::filesystem::path& target, std::filesystem::path& created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = target;
    created += ".partial" + std::to_string(attempt);
    errno = 0;
    if (std::FILE* file = create_new(created)) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

std::string reason_of(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

// Writes the bytes to a new file in the target's folder and renames it over the target only
// once it is complete, so that a failed run leaves an existing target as it was.
bool replace_whole_file(const std::filesystem::path& target, const std::string& bytes) {
  std::filesystem::path partial;
  std::FILE* file = create_beside(target, partial);
  if (file == nullptr) {
    report_write_failure(target, reason_of(errno));
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_error = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int close_error = errno;

  std::string reason;
  if (written && closed) {
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    if (!renamed) return true;
    reason = renamed.message();
  } else {
    reason = reason_of(written ? close_error : write_error);
  }
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  report_write_failure(target, reason);
  return false;
}

constexpr const char* usage_line = "usage: orbigrid-preview MODEL SVG";

constexpr const char* help_text =
    "usage: orbigrid-preview MODEL SVG\n"
    "       orbigrid-preview --help | --version\n"
    "Draws the line model MODEL, a Celestia cmod model in ASCII form such as orbigrid.cmod,\n"
    "seen from above into the SVG file SVG: x to the right, y up, every segment in its\n"
    "material's diffuse colour. A model it cannot read gets one line on standard error that\n"
    "names the line at fault, and no picture.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         take the arguments after it as files, even if they start with -\n"
    "\n"
    "Exit status: 0 when the picture was written, 1 when the model could not be read or the\n"
    "picture could not be written, 2 for a wrong call.\n";

// Prints `text` on standard output, for --help and --version; a failed write is an error too.
int print(const char* text) {
  errno = 0;
  const bool written = std::fputs(text, stdout) >= 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed) return EXIT_SUCCESS;
  write_error_line(std::string("orbigrid-preview: cannot write standard output: ") +
                   reason_of(errno));
  return EXIT_FAILURE;
}

// The arguments after the program's name, in order: --help or --version, whichever comes
// first, prints and ends the run; -- makes the arguments after it files; any other argument
// that starts with - is an option it does not know. Two files, or a wrong call.
int run(const std::vector<std::filesystem::path>& arguments) {
  std::vector<std::filesystem::path> files;
  bool options_ended = false;
  for (const std::filesystem::path& argument : arguments) {
    const std::filesystem::path::string_type& text = argument.native();
    if (options_ended || text.size() < 2 || text[0] != '-') {
      files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help") {
      return print(help_text);
    } else if (argument == "--version") {
      return print("orbigrid-preview " ORBIGRID_VERSION "\n");
    } else {
      files.clear();
      break;
    }
  }
  if (files.size() != 2) {
    write_error_line(usage_line);
    return 2;
  }
#ifdef SIGXFSZ
  // Past a file-size limit a write then fails with EFBIG instead of ending the process, so
  // that the partial file is removed and the failure reported.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const std::filesystem::path& model_file = files[0];
  const std::filesystem::path& svg_file = files[1];
  std::string svg;
  try {
    svg = svg_top_view(read_line_model_file(model_file));
  } catch (const line_model_error& error) {
    write_error_line("orbigrid-preview: " + shown_name(model_file) + ":" +
                     std::to_string(error.line()) + ": " + error.what());
    return EXIT_FAILURE;
  } catch (const std::exception& error) {
    write_error_line(std::string("orbigrid-preview: ") + error.what());
    return EXIT_FAILURE;
  }
  return replace_whole_file(svg_file, svg) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

// Windows holds the arguments in UTF-16, and wmain (-municode with MinGW) takes them so: main
// would get them in the ANSI code page, with "?" for every character outside it.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return run({argv + 1, argv + argc});
}
#else
int main(int argc, char** argv) {
  return run({argv + 1, argv + argc});
}
#endif
