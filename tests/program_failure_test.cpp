// What the built program does when its model file cannot be written: a diagnostic that names
// the file and the system's reason, a non-zero exit status, and never a silent loss of data.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/model_output.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms read_only_folder = fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms read_only_file =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

const std::string old_content = "an older model\n";

struct failure_case {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  run_options options;
  const char* action;  // the step the diagnostic names: open, write or close
  int reason;          // the errno whose text the diagnostic must carry
  std::function<void(const fs::path& model)> check_left_behind;
  const char* not_in_this_build = nullptr;  // why this build cannot run the case
};

// Printed by GoogleTest in place of the whole row.
void PrintTo(const failure_case& failure, std::ostream* out) {
  *out << failure.name;
}

void expect_no_model(const fs::path& model) {
  EXPECT_FALSE(fs::exists(fs::symlink_status(model)));
}

void expect_old_content(const fs::path& model) {
  EXPECT_EQ(read_file(model), old_content);
}

void expect_untouched_directory(const fs::path& model) {
  EXPECT_TRUE(fs::is_directory(model));
  EXPECT_EQ(read_file(model / "kept"), old_content);
}

void expect_nothing_to_check(const fs::path&) {}

// A run cut short by the size limit leaves what it wrote: an unaltered prefix of the model.
std::function<void(const fs::path&)> expect_prefix_up_to(std::size_t limit) {
  return [limit](const fs::path& model) {
    const std::string written = read_file(model);
    EXPECT_GT(written.size(), 0u);
    EXPECT_LE(written.size(), limit);
    EXPECT_EQ(written, generated_model().substr(0, written.size()));
  };
}

run_options unprivileged() {
  run_options options;
  options.unprivileged = true;
  return options;
}

void expect_whole_model(const fs::path& model) {
  EXPECT_TRUE(read_file(model) == generated_model());
}

run_options failing_close(int error, std::vector<int> closed_descriptors = {}) {
  run_options options;
  options.failing_close = {{"orbigrid.cmod", error}};
  options.closed_descriptors = std::move(closed_descriptors);
  return options;
}

#ifdef ORBIGRID_FAILING_CLOSE
constexpr const char* failing_close_unavailable = nullptr;
#else
constexpr const char* failing_close_unavailable =
    "a close is made to fail by a seccomp filter: native Linux builds only";
#endif

#ifdef __linux__
constexpr const char* full_device_unavailable = nullptr;
#else
constexpr const char* full_device_unavailable = "/dev/full is Linux's";
#endif

run_options file_size_limit(std::size_t bytes) {
  run_options options;
  options.file_size_limit = bytes;
  return options;
}

std::vector<failure_case> failure_cases() {
  return {
      {"folder not writable, no model file yet",
       [](const fs::path& folder) { fs::permissions(folder, read_only_folder); }, unprivileged(),
       "open", EACCES, expect_no_model},
      {"existing model file not writable",
       [](const fs::path& folder) {
         write_file(folder / "orbigrid.cmod", old_content);
         fs::permissions(folder / "orbigrid.cmod", read_only_file);
         fs::permissions(folder, read_only_folder);
       },
       unprivileged(), "open", EACCES, expect_old_content},
      {"a directory named orbigrid.cmod",
       [](const fs::path& folder) {
         fs::create_directory(folder / "orbigrid.cmod");
         write_file(folder / "orbigrid.cmod" / "kept", old_content);
       },
       {},
       "open",
       EISDIR,
       expect_untouched_directory},
      // Every write fails on /dev/full.
      {"every write fails: the model file leads to /dev/full",
       [](const fs::path& folder) { fs::create_symlink("/dev/full", folder / "orbigrid.cmod"); },
       {},
       "write",
       ENOSPC,
       expect_nothing_to_check,
       full_device_unavailable},
      // Where a write error is delayed (network and FUSE file systems, quotas), the final
      // close is the first to report it.
      {"the final close fails", [](const fs::path&) {}, failing_close(EIO), "close", EIO,
       expect_whole_model, failing_close_unavailable},
      // With standard error closed, the model file must not take its descriptor, or the
      // diagnostic of its failed close would land in it.
      {"the final close fails with standard error closed", [](const fs::path&) {},
       failing_close(EIO, {STDERR_FILENO}), "close", EIO, expect_whole_model,
       failing_close_unavailable},
      {"file size limit hit early in the run", [](const fs::path&) {}, file_size_limit(100'000),
       "write", EFBIG, expect_prefix_up_to(100'000)},
      // Every write but the one that carries the last byte fits: the failure surfaces only as
      // the last buffered lines go out at the end of the process.
      {"file size limit hit by the final flush", [](const fs::path&) {},
       file_size_limit(model_size - 1), "write", EFBIG, expect_prefix_up_to(model_size - 1)},
  };
}

std::string diagnostic(const char* action, int reason) {
  return std::string("orbigrid: cannot ") + action + " orbigrid.cmod: " + std::strerror(reason) +
         "\n";
}

bool closes(const run_options& options, int descriptor) {
  const std::vector<int>& closed = options.closed_descriptors;
  return std::find(closed.begin(), closed.end(), descriptor) != closed.end();
}

class FailureCase : public ::testing::TestWithParam<failure_case> {};

TEST_P(FailureCase, EndsWithADiagnosticAndANonZeroStatus) {
  const failure_case& failure = GetParam();
  if (failure.not_in_this_build != nullptr) GTEST_SKIP() << failure.not_in_this_build;
  const temp_folder folder;
  failure.prepare(folder.path());

  ORBIGRID_RUN_OR_SKIP(run, orbigrid_program(), folder.path(), failure.options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, closes(failure.options, STDERR_FILENO)
                                    ? ""
                                    : diagnostic(failure.action, failure.reason));
  failure.check_left_behind(folder.path() / "orbigrid.cmod");
}

std::string test_name(const ::testing::TestParamInfo<failure_case>& row) {
  std::string name;
  for (const char c : std::string(row.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureCase, ::testing::ValuesIn(failure_cases()), test_name);

// Reads from the model file, a FIFO, until the program has filled the pipe, then quits,
// while the program is still writing.
class reader_that_quits {
 public:
  explicit reader_that_quits(const fs::path& fifo)
      : end_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (end_ < 0) throw std::runtime_error("cannot open the FIFO " + fifo.string());
    reading_ = std::thread([this] {
      pollfd ready = {end_, POLLIN, 0};
      if (poll(&ready, 1, 30'000) == 1) {
        char some[4096];
        bytes_read_ = read(end_, some, sizeof some);
      }
      close(end_);
    });
  }
  ~reader_that_quits() { quit(); }
  reader_that_quits(const reader_that_quits&) = delete;
  reader_that_quits& operator=(const reader_that_quits&) = delete;

  // Waits for the reader to be gone; the number of bytes it read.
  ssize_t quit() {
    if (reading_.joinable()) reading_.join();
    return bytes_read_;
  }

 private:
  int end_;
  ssize_t bytes_read_ = -1;
  std::thread reading_;
};

TEST(ProgramFailure, APipeWhoseReaderQuitsIsAFailedWrite) {
  const temp_folder folder;
  const fs::path fifo = folder.path() / "orbigrid.cmod";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  reader_that_quits reader(fifo);

  const run_result run = run_program(orbigrid_program(), folder.path());
  EXPECT_GT(reader.quit(), 0);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_error, diagnostic("write", EPIPE));
}

}  // namespace
}  // namespace orbigrid::testing
