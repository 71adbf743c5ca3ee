// The harness that starts the programs under test: it says why a program could not start,
// and it never waits for good.

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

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

TEST(RunProgram, EndsAProgramThatOutlivesItsTimeLimit) {
  run_options options;
  options.arguments = {"30"};
  options.time_limit = std::chrono::seconds(1);
  EXPECT_EQ(failure_of(host_program("/bin/sleep"), options),
            "/bin/sleep was still running after 1 s and was killed");
}

}  // namespace
}  // namespace orbigrid::testing
