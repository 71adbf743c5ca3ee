#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/emulator.h"
#ifdef ORBIGRID_FAILING_CLOSE
#include "support/failing_close.h"
#endif
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t unprivileged_id = 65534;

// The steps of starting the program, in the child between fork and exec. A step that fails is
// reported to the parent over a pipe that the exec closes.
enum class start_step {
  streams,
  folder,
  size_limit,
  drop_privileges,
  reach_folder,
  close_filter,
  exec,
};

const char* step_name(start_step step) {
  switch (step) {
    case start_step::streams:
      return "set up the standard streams";
    case start_step::folder:
      return "enter the folder";
    case start_step::size_limit:
      return "set the file-size limit";
    case start_step::drop_privileges:
      return "switch to user 65534";
    case start_step::reach_folder:
      return "reach the folder as user 65534";
    case start_step::close_filter:
      return "install the seccomp filter that fails a close";
    case start_step::exec:
      return "execute it";
  }
  return "start it";
}

struct start_failure {
  start_step step;
  int error;
};

// Descriptors the child works with, none of them 0, 1 or 2: the test program itself may have
// been started with those closed, and the child puts its own standard streams there.
int above_standard(int descriptor, const char* what) {
  if (descriptor < 0)
    throw std::runtime_error(std::string("cannot ") + what + ": " + std::strerror(errno));
  if (descriptor > STDERR_FILENO) return descriptor;
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  close(descriptor);
  if (moved < 0)
    throw std::runtime_error(std::string("cannot ") + what + ": " + std::strerror(error));
  return moved;
}

struct child_descriptors {
  int output;
  int error;
  int report;      // write end of the start report pipe
  int supervisor;  // the child's end of the channel to the close supervisor, or -1
};

[[noreturn]] void fail_start(int report, start_step step) {
  const start_failure failure{step, errno};
  // Nothing more can be done in the child if the parent does not hear of it.
  [[maybe_unused]] const ssize_t sent = write(report, &failure, sizeof failure);
  _exit(127);
}

void set_up_streams(const child_descriptors& descriptors, const run_options& options) {
  if (dup2(descriptors.output, STDOUT_FILENO) < 0 || dup2(descriptors.error, STDERR_FILENO) < 0) {
    fail_start(descriptors.report, start_step::streams);
  }
  const int no_input = open("/dev/null", O_RDONLY);
  if (no_input < 0 || dup2(no_input, STDIN_FILENO) < 0) {
    fail_start(descriptors.report, start_step::streams);
  }
  if (no_input != STDIN_FILENO) close(no_input);
  for (const int closed : options.closed_descriptors) close(closed);
}

// In a child of root: becomes user 65534, with that user's group and no others. Run by root,
// setgid and setuid set the real, effective and saved IDs alike.
bool become_unprivileged() {
  return setgroups(0, nullptr) == 0 && setgid(unprivileged_id) == 0 && setuid(unprivileged_id) == 0;
}

void drop_privileges(const child_descriptors& descriptors, const fs::path& folder) {
  if (!become_unprivileged()) fail_start(descriptors.report, start_step::drop_privileges);
  if (access(folder.c_str(), X_OK) != 0) fail_start(descriptors.report, start_step::reach_folder);
}

[[noreturn]] void start_child(const program& program, const fs::path& folder,
                              const run_options& options, const child_descriptors& descriptors) {
  set_up_streams(descriptors, options);
  if (chdir(folder.c_str()) != 0) fail_start(descriptors.report, start_step::folder);
  // As a shell starts it: a program that does not guard against these signals dies of them.
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  if (options.file_size_limit) {
    const rlimit limit = {*options.file_size_limit, *options.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
      fail_start(descriptors.report, start_step::size_limit);
  }
  if (options.unprivileged && geteuid() == 0) drop_privileges(descriptors, folder);
  if (options.failing_close) {
#ifdef ORBIGRID_FAILING_CLOSE
    if (!hand_closes_to_supervisor(descriptors.supervisor)) {
      fail_start(descriptors.report, start_step::close_filter);
    }
#else
    errno = ENOSYS;
    fail_start(descriptors.report, start_step::close_filter);
#endif
  }
  std::vector<std::string> words = program.launcher;
  words.push_back(program.file.string());
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Searches PATH only for a launcher named without a folder; program files are full paths.
  execvp(argv[0], argv.data());
  fail_start(descriptors.report, start_step::exec);
}

int open_capture(const fs::path& file) {
  return above_standard(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600),
                        ("create " + file.string()).c_str());
}

// Blocks until the exec has closed the report pipe, or the child has said which step failed.
std::optional<start_failure> read_start_report(int report) {
  start_failure failure{};
  for (;;) {
    const ssize_t got = read(report, &failure, sizeof failure);
    if (got == sizeof failure) return failure;
    if (got == 0) return std::nullopt;
    if (got < 0 && errno == EINTR) continue;
    throw std::runtime_error("cannot read how the program started");
  }
}

// Waits for the child to end, killing it once it has outlived the limit.
int wait_for(pid_t child, std::chrono::seconds limit, const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      throw std::runtime_error(file.string() + " was still running after " +
                               std::to_string(limit.count()) + " s and was killed");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

[[noreturn]] void report_start_failure(const program& program, const start_failure& failure) {
  const std::string reason = std::strerror(failure.error);
  switch (failure.step) {
    case start_step::drop_privileges:
      throw unavailable_here("cannot switch to user 65534 to run the program (" + reason +
                             "): this machine does not let the tests become that user (a user "
                             "namespace that does not map it, for one)");
    case start_step::reach_folder:
      throw unavailable_here("user 65534 cannot reach the test folder under " +
                             fs::temp_directory_path().string() + " (" + reason +
                             "): the temporary folder is closed to other users");
    case start_step::close_filter:
      throw unavailable_here("this system refuses the seccomp filter that makes a close fail (" +
                             reason + ")");
    default:
      break;
  }
  throw std::runtime_error("could not start " + program.file.string() + ": " +
                           step_name(failure.step) + ": " + reason);
}

struct start_pipe {
  int read_end = -1;
  int write_end = -1;
  start_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read_end = above_standard(ends[0], "make a pipe");
    write_end = above_standard(ends[1], "make a pipe");
  }
  ~start_pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  start_pipe(const start_pipe&) = delete;
  start_pipe& operator=(const start_pipe&) = delete;
};

run_result run_program_at(const program& program, const fs::path& folder,
                          const run_options& options, const temp_folder& captures) {
  const int output = open_capture(captures.path() / "stdout");
  const int error = open_capture(captures.path() / "stderr");
  start_pipe report;
  int channel[2] = {-1, -1};
  if (options.failing_close) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    channel[0] = above_standard(channel[0], "make a socket pair");
    channel[1] = above_standard(channel[1], "make a socket pair");
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0)
    start_child(program, folder, options, {output, error, report.write_end, channel[1]});
  close(output);
  close(error);
  close(report.write_end);
  report.write_end = -1;
#ifdef ORBIGRID_FAILING_CLOSE
  std::optional<close_supervisor> supervisor;
  if (options.failing_close) {
    close(channel[1]);
    supervisor.emplace(channel[0], child, options.failing_close->file_name,
                       options.failing_close->error);
    close(channel[0]);
  }
#endif
  const std::optional<start_failure> start = read_start_report(report.read_end);
  const int exit_status = wait_for(child, options.time_limit, program.file);
  if (start) report_start_failure(program, *start);
#ifdef ORBIGRID_FAILING_CLOSE
  if (supervisor) {
    if (const std::optional<std::string> refusal = supervisor->finish()) {
      throw unavailable_here(*refusal);
    }
  }
#endif
  run_result result;
  result.exit_status = exit_status;
  result.standard_output = read_file(captures.path() / "stdout");
  result.standard_error = read_file(captures.path() / "stderr");
  return result;
}

// Why user 65534 may not reach and run the file, as the system answers that user: a child
// becomes it and asks access(); 0 when it may. Mode bits cannot tell: a FUSE mount without
// allow_other, or an NFS export that squashes root, refuses other users whatever the bits
// say, a noexec mount refuses every program, and a folder's group bits apply to that user
// where the group is its own. A child that cannot become the user answers 0: the run then
// stops at that step and says so.
int unprivileged_user_refusal(const fs::path& file) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (!become_unprivileged()) _exit(0);
    // Read as well as execute: an emulator reads the program, as a shell reads a script.
    _exit(access(file.c_str(), R_OK | X_OK) == 0 ? 0 : errno);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (!WIFEXITED(status)) throw std::runtime_error("the check of what user 65534 may run failed");
  return WEXITSTATUS(status);
}

}  // namespace

program built_program(const fs::path& file) {
  return {file, emulator_words};
}

program host_program(const fs::path& file) {
  return {file, {}};
}

run_result run_program(const program& program, const fs::path& folder, const run_options& options) {
  const temp_folder captures;
  if (options.unprivileged && geteuid() == 0 && unprivileged_user_refusal(program.file) != 0) {
    // The program lies where that user cannot run it (a build tree closed to others, a
    // mount that refuses other users): a copy in the temporary folder is the same program.
    struct program copy = program;
    copy.file = captures.path() / program.file.filename();
    fs::copy_file(program.file, copy.file);
    if (const int refusal = unprivileged_user_refusal(copy.file); refusal != 0) {
      const bool closed = unprivileged_user_refusal(captures.path()) != 0;
      throw unavailable_here("user 65534 cannot run " + program.file.string() +
                             " where it lies, nor its copy in the temporary folder " +
                             fs::temp_directory_path().string() + " (" + std::strerror(refusal) +
                             "): " +
                             (closed ? "the temporary folder is closed to other users"
                                     : "the temporary folder does not let that user run "
                                       "programs (mounted noexec, for one)"));
    }
    return run_program_at(copy, folder, options, captures);
  }
  return run_program_at(program, folder, options, captures);
}

program orbigrid_program() {
  return built_program(ORBIGRID_PROGRAM);
}

}  // namespace orbigrid::testing
