// The harness that starts the programs under test: it says why a program could not start, it
// never waits for good, and it runs a program as user 65534 from where that user can reach it.

#include "support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/model_output.h"
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

namespace fs = std::filesystem;

// The message of the std::runtime_error that run_program throws, or "" if it throws none.
std::string failure_of(const program& program, const run_options& options) {
  const temp_folder folder;
  try {
    run_program(program, folder.path(), options);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(RunProgram, NamesTheStepAndTheReasonWhenAProgramCannotStart) {
  EXPECT_EQ(failure_of(host_program("/nonexistent/orbigrid"), {}),
            "could not start /nonexistent/orbigrid: execute it: No such file or directory");
}

// A descriptor above the standard ones, which the harness gives the program of its own.
int above_standard(int descriptor) {
  const int moved = fcntl(descriptor, F_DUPFD, STDERR_FILENO + 1);
  close(descriptor);
  return moved;
}

TEST(RunProgram, EndsAProgramThatOutlivesItsTimeLimit) {
  // The program inherits the write end of a pipe: once the read end shows a hang-up, no
  // process holds it any more, and the program is gone.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0) << std::strerror(errno);
  const int read_end = above_standard(ends[0]);
  const int write_end = above_standard(ends[1]);
  ASSERT_GE(read_end, 0);
  ASSERT_GE(write_end, 0);
  // An hour: a harness that waited for it instead of killing it would outlive the test's
  // own limit and fail, however fast or slow the machine.
  run_options options;
  options.arguments = {"3600"};
  options.time_limit = std::chrono::seconds(1);
  EXPECT_EQ(failure_of(host_program("/bin/sleep"), options),
            "/bin/sleep was still running after 1 s and was killed");
  close(write_end);
  pollfd gone = {read_end, POLLIN, 0};
  EXPECT_EQ(poll(&gone, 1, 0), 1);
  EXPECT_NE(gone.revents & POLLHUP, 0) << "sleep 3600 is still running";
  close(read_end);
}

struct placing {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  bool closed_to_user_65534;
};

// The script sits in a folder of its own, set up as each row says; it prints the file that
// ran and the user it ran as. As root, the harness runs it as user 65534, from a copy in the
// temporary folder where that user cannot reach it; run as another user, the tests run it as
// themselves, where it is.
TEST(RunProgram, RunsAProgramAsUser65534FromWhereThatUserCanReachIt) {
  const bool as_root = geteuid() == 0;
  const std::vector<placing> placings = {
      {"a folder open to every user", [](const fs::path&) {}, false},
      // Others may enter it, but its group is user 65534's own, and that group may not:
      // mode bits for others say nothing of what that user may do.
      {"a folder of user 65534's group, closed to that group",
       [as_root](const fs::path& folder) {
         if (as_root) {
           ASSERT_EQ(chown(folder.c_str(), -1, 65534), 0) << std::strerror(errno);
         }
         fs::permissions(folder,
                         fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
       },
       true},
  };
  for (const placing& placing : placings) {
    SCOPED_TRACE(placing.name);
    const temp_folder home;
    const fs::path script = home.path() / "print-who-runs";
    write_file(script, "#!/bin/sh\necho \"$0\"\nid -u\n");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    placing.prepare(home.path());
    const temp_folder folder;
    run_options options;
    options.unprivileged = true;
    ORBIGRID_RUN_OR_SKIP(run, host_program(script), folder.path(), options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    const std::vector<std::string_view> lines = split_lines(run.standard_output);
    ASSERT_EQ(lines.size(), 2u) << run.standard_output;
    const fs::path ran = lines[0];
    EXPECT_EQ(lines[1], std::to_string(as_root ? 65534 : geteuid()));
    if (as_root && placing.closed_to_user_65534) {
      EXPECT_NE(ran, script);
      EXPECT_EQ(ran.filename(), script.filename());
      EXPECT_TRUE(fs::equivalent(ran.parent_path().parent_path(), fs::temp_directory_path()));
    } else {
      EXPECT_EQ(ran, script);
    }
  }
}

}  // namespace
}  // namespace orbigrid::testing
