#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbigrid::testing {

struct run_options {
  std::vector<std::string> arguments;
  // Run as the unprivileged user 65534 when the tests run as root, so that file permissions
  // apply to the program as they do to any user.
  bool unprivileged = false;
  // RLIMIT_FSIZE for the program. SIGXFSZ keeps its default action (ending the process), so
  // only a program that ignores it sees writes past the limit fail with EFBIG.
  std::optional<unsigned long> file_size_limit;
  // The program's close() of a file of this name fails with this errno, as a delayed write
  // error shows at the close on network file systems or over a quota. Native Linux builds only
  // (ORBIGRID_FAILING_CLOSE).
  struct close_failure {
    std::string file_name;
    int error;
  };
  std::optional<close_failure> failing_close;
};

struct run_result {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// A program file and the words that start it: an emulator, for a program of this build when
// it is built for another processor, or nothing.
struct program {
  std::filesystem::path file;
  std::vector<std::string> launcher;
};

// A program of this build, started through the build's emulator if it has one.
program built_program(const std::filesystem::path& file);

// A program of the machine the tests run on.
program host_program(const std::filesystem::path& file);

// Runs `program` in `folder` and waits for it.
run_result run_program(const program& program, const std::filesystem::path& folder,
                       const run_options& options = {});

// The orbigrid program of this build.
program orbigrid_program();

}  // namespace orbigrid::testing
