#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <thread>

struct seccomp_notif;

namespace orbigrid::testing {

// Makes a program's close() of one file fail, as a delayed write error shows at the close on
// network and FUSE file systems or over a quota. A seccomp filter in the program hands every
// close() to a supervisor in the test, which fails the close of a descriptor that leads to a
// file of the given name and lets every other close run. Linux only.

// In the child between fork and exec: installs the filter and sends the supervisor's end of
// it over the Unix socket `channel`. Returns false, with errno set, when the system refuses.
bool hand_closes_to_supervisor(int channel);

// In the parent: answers the close() calls of the child `program`, from its own thread, until
// the child is gone. When the system refuses an answer, or /proc cannot tell which file a
// descriptor leads to, it kills the child and keeps the reason.
class close_supervisor {
 public:
  // Does nothing if the child ends before it sends the filter.
  close_supervisor(int channel, pid_t program, std::string file_name, int error);
  ~close_supervisor();
  close_supervisor(const close_supervisor&) = delete;
  close_supervisor& operator=(const close_supervisor&) = delete;

  // Waits until the child is gone; then why the close could not be made to fail, if it
  // could not.
  std::optional<std::string> finish();

 private:
  void answer_closes();
  bool answer(const seccomp_notif& call);
  void give_up(std::string reason);

  int listener_ = -1;
  pid_t program_;
  std::string file_name_;
  int error_;
  std::optional<std::string> refusal_;
  std::thread answering_;
};

}  // namespace orbigrid::testing
