#pragma once

#include <string>
#include <thread>

namespace orbigrid::testing {

// Makes a program's close() of one file fail, as a delayed write error shows at the close on
// network and FUSE file systems or over a quota. A seccomp filter in the program hands every
// close() to a supervisor in the test, which fails the close of a descriptor that leads to a
// file of the given name and lets every other close run. Linux only.

// In the child between fork and exec: installs the filter and sends the supervisor's end of
// it over the Unix socket `channel`. Returns false when the system refuses.
bool hand_closes_to_supervisor(int channel);

// In the parent: answers the child's close() calls, from its own thread, until the child is
// gone (the destructor waits for that).
class close_supervisor {
 public:
  close_supervisor(int channel, std::string file_name, int error);
  ~close_supervisor();
  close_supervisor(const close_supervisor&) = delete;
  close_supervisor& operator=(const close_supervisor&) = delete;

 private:
  void answer_closes() const;

  int listener_ = -1;
  std::string file_name_;
  int error_;
  std::thread answering_;
};

}  // namespace orbigrid::testing
