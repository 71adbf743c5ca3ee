// What the built program does when its model file cannot be written: a diagnostic that names
// the file and the system's reason, a non-zero exit status, and never a silent loss of data.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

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
};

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

#ifdef ORBIGRID_FAILING_CLOSE
void expect_whole_model(const fs::path& model) {
  EXPECT_TRUE(read_file(model) == generated_model());
}

run_options failing_close(int error) {
  run_options options;
  options.failing_close = {{"orbigrid.cmod", error}};
  return options;
}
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
#ifdef __linux__
      // Linux's /dev/full, where every write fails; other systems have no such device.
      {"every write fails: the model file leads to /dev/full",
       [](const fs::path& folder) { fs::create_symlink("/dev/full", folder / "orbigrid.cmod"); },
       {},
       "write",
       ENOSPC,
       expect_nothing_to_check},
#endif
#ifdef ORBIGRID_FAILING_CLOSE
      // Where a write error is delayed (network and FUSE file systems, quotas), the final
      // close is the first to report it.
      {"the final close fails", [](const fs::path&) {}, failing_close(EIO), "close", EIO,
       expect_whole_model},
#endif
      {"file size limit hit early in the run", [](const fs::path&) {}, file_size_limit(100'000),
       "write", EFBIG, expect_prefix_up_to(100'000)},
      // Every write but the one that carries the last byte fits: the failure surfaces only as
      // the last buffered lines go out at the end of the process.
      {"file size limit hit by the final flush", [](const fs::path&) {},
       file_size_limit(model_size - 1), "write", EFBIG, expect_prefix_up_to(model_size - 1)},
  };
}

TEST(ProgramFailure, EndsWithADiagnosticAndANonZeroStatus) {
  for (const failure_case& failure : failure_cases()) {
    SCOPED_TRACE(failure.name);
    const temp_folder folder;
    failure.prepare(folder.path());

    const run_result run = run_program(orbigrid_program(), folder.path(), failure.options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, std::string("orbigrid: cannot ") + failure.action +
                                      " orbigrid.cmod: " + std::strerror(failure.reason) + "\n");
    failure.check_left_behind(folder.path() / "orbigrid.cmod");
  }
}

}  // namespace
}  // namespace orbigrid::testing
