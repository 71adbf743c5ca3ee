#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbigrid::testing {

struct run_options {
  std::vector<std::string> arguments;
  // Run as the unprivileged user 65534 when the tests run as root, so that file permissions
  // apply to the program as they do to any user; from a copy in the temporary folder where
  // the system does not let that user run the program where it lies.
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
  // Standard descriptors (0, 1, 2) that the program starts with closed. What it would have
  // written to a closed one is not captured.
  std::vector<int> closed_descriptors;
  // A program still running after this long is killed, and the run fails.
  std::chrono::seconds time_limit{60};
};

struct run_result {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// This machine cannot run the program as asked: it refuses seccomp filters, has no /proc, no
// user 65534 to switch to, or a temporary folder that user cannot reach or run programs from.
// A test meeting it skips, with what() as the reason.
class unavailable_here : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// Runs `program` in `folder` and waits for it. Throws unavailable_here when the machine
// cannot run it so, and std::runtime_error when it cannot be started or outlives its limit.
run_result run_program(const program& program, const std::filesystem::path& folder,
                       const run_options& options = {});

// The orbigrid program of this build.
program orbigrid_program();

}  // namespace orbigrid::testing

// In a test: runs the program into the new constant `result`, or skips the test with the
// reason when this machine cannot run it as asked.
#define ORBIGRID_RUN_OR_SKIP(result, ...)                              \
  std::optional<::orbigrid::testing::run_result> result##_or_none;     \
  try {                                                                \
    result##_or_none = ::orbigrid::testing::run_program(__VA_ARGS__);  \
  } catch (const ::orbigrid::testing::unavailable_here& unavailable) { \
    GTEST_SKIP() << unavailable.what();                                \
  }                                                                    \
  const ::orbigrid::testing::run_result& result = *result##_or_none
