#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "support/emulator.h"
#ifdef ORBIGRID_FAILING_CLOSE
#include "support/failing_close.h"
#endif
#include "support/temp_folder.h"

namespace orbigrid::testing {
namespace {

constexpr uid_t unprivileged_id = 65534;

// Runs in the child between fork and exec; reports a failed step through exit status 127.
[[noreturn]] void start_child(const program& program, const std::filesystem::path& folder,
                              const run_options& options, int output, int error,
                              [[maybe_unused]] int supervisor_channel) {
  if (dup2(output, STDOUT_FILENO) < 0 || dup2(error, STDERR_FILENO) < 0) _exit(127);
  const int no_input = open("/dev/null", O_RDONLY);
  if (no_input < 0 || dup2(no_input, STDIN_FILENO) < 0) _exit(127);
  if (no_input != STDIN_FILENO) close(no_input);
  if (chdir(folder.c_str()) != 0) _exit(127);
  // As a shell starts it: a program that does not guard against SIGXFSZ dies of it here.
  signal(SIGXFSZ, SIG_DFL);
  if (options.file_size_limit) {
    const rlimit limit = {*options.file_size_limit, *options.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (options.unprivileged && geteuid() == 0) {
    // Run by root, setgid and setuid set the real, effective and saved IDs alike.
    if (setgroups(0, nullptr) != 0 || setgid(unprivileged_id) != 0 ||
        setuid(unprivileged_id) != 0) {
      _exit(127);
    }
  }
  if (options.failing_close) {
#ifdef ORBIGRID_FAILING_CLOSE
    if (!hand_closes_to_supervisor(supervisor_channel)) _exit(127);
#else
    _exit(127);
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
  _exit(127);
}

int open_capture(const std::filesystem::path& file) {
  const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) throw std::runtime_error("cannot create " + file.string());
  return descriptor;
}

run_result run_program_at(const program& program, const std::filesystem::path& folder,
                          const run_options& options, const temp_folder& captures) {
  const int output = open_capture(captures.path() / "stdout");
  const int error = open_capture(captures.path() / "stderr");
  int channel[2] = {-1, -1};
  if (options.failing_close && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) start_child(program, folder, options, output, error, channel[1]);
  close(output);
  close(error);
#ifdef ORBIGRID_FAILING_CLOSE
  std::optional<close_supervisor> supervisor;
  if (options.failing_close) {
    close(channel[1]);
    supervisor.emplace(channel[0], options.failing_close->file_name, options.failing_close->error);
    close(channel[0]);
  }
#endif

  int status = 0;
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  run_result result;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.standard_output = read_file(captures.path() / "stdout");
  result.standard_error = read_file(captures.path() / "stderr");
  if (result.exit_status == 127) {
    throw std::runtime_error("could not start " + program.file.string() + ": " +
                             result.standard_error);
  }
  return result;
}

}  // namespace

program built_program(const std::filesystem::path& file) {
  return {file, emulator_words};
}

program host_program(const std::filesystem::path& file) {
  return {file, {}};
}

run_result run_program(const program& program, const std::filesystem::path& folder,
                       const run_options& options) {
  const temp_folder captures;
  if (options.unprivileged) {
    // The build tree may lie where the unprivileged user cannot reach; a copy in the open
    // temporary folder is the same program.
    struct program copy = program;
    copy.file = captures.path() / program.file.filename();
    std::filesystem::copy_file(program.file, copy.file);
    return run_program_at(copy, folder, options, captures);
  }
  return run_program_at(program, folder, options, captures);
}

program orbigrid_program() {
  return built_program(ORBIGRID_PROGRAM);
}

}  // namespace orbigrid::testing
