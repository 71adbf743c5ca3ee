#include "support/failing_close.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

namespace orbigrid::testing {
namespace {

// The filter sends close() to the supervisor and lets every other system call run. It does
// not check the architecture: it is installed only in front of a native program of this
// build, whose system call numbers are the ones compiled in here.
int install_close_filter() {
  sock_filter instructions[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter = {static_cast<unsigned short>(std::size(instructions)), instructions};
  // Without no_new_privs only a privileged process may install a filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  // The listener comes back with close-on-exec set: the program never sees it.
  return static_cast<int>(
      syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}

// A one-byte message over a Unix socket with room for one descriptor beside it.
class descriptor_message {
 public:
  descriptor_message() {
    message_.msg_iov = &payload_;
    message_.msg_iovlen = 1;
    message_.msg_control = control_;
    message_.msg_controllen = sizeof control_;
  }
  descriptor_message(const descriptor_message&) = delete;
  descriptor_message& operator=(const descriptor_message&) = delete;

  msghdr* header() { return &message_; }
  cmsghdr* rights() { return CMSG_FIRSTHDR(&message_); }

 private:
  char byte_ = 0;
  iovec payload_ = {&byte_, 1};
  alignas(cmsghdr) char control_[CMSG_SPACE(sizeof(int))] = {};
  msghdr message_ = {};
};

bool send_descriptor(int channel, int descriptor) {
  descriptor_message sent;
  cmsghdr* rights = sent.rights();
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
  return sendmsg(channel, sent.header(), 0) == 1;
}

// The descriptor sent over `channel`, or -1 when the sender ended without sending one.
int receive_descriptor(int channel) {
  descriptor_message received;
  ssize_t got = 0;
  do {
    got = recvmsg(channel, received.header(), MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  if (got != 1) return -1;
  const cmsghdr* rights = received.rights();
  if (rights == nullptr || rights->cmsg_type != SCM_RIGHTS) return -1;
  int descriptor = -1;
  std::memcpy(&descriptor, CMSG_DATA(rights), sizeof(int));
  return descriptor;
}

std::string error_text(int error) {
  return std::strerror(error);
}

}  // namespace

bool hand_closes_to_supervisor(int channel) {
  const int listener = install_close_filter();
  return listener >= 0 && send_descriptor(channel, listener);
}

close_supervisor::close_supervisor(int channel, pid_t program, std::string file_name, int error)
    : listener_(receive_descriptor(channel)),
      program_(program),
      file_name_(std::move(file_name)),
      error_(error) {
  if (listener_ >= 0) answering_ = std::thread([this] { answer_closes(); });
}

close_supervisor::~close_supervisor() {
  finish();
  if (listener_ >= 0) ::close(listener_);
}

std::optional<std::string> close_supervisor::finish() {
  if (answering_.joinable()) answering_.join();
  return refusal_;
}

void close_supervisor::give_up(std::string reason) {
  refusal_ = std::move(reason);
  kill(program_, SIGKILL);
}

void close_supervisor::answer_closes() {
  for (;;) {
    pollfd ready = {listener_, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return give_up("cannot wait for the program's close() calls: " + error_text(errno));
    }
    // The listener hangs up when the last process under the filter has ended.
    if ((ready.revents & POLLIN) == 0) return;
    seccomp_notif call = {};
    if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
      // ENOENT: the caller was ended before its call could be taken.
      if (errno == EINTR || errno == ENOENT) continue;
      return give_up("cannot take the program's close() calls: " + error_text(errno));
    }
    if (!answer(call)) return;
  }
}

// Fails the close of the file, lets every other close run. Returns false after giving up.
bool close_supervisor::answer(const seccomp_notif& call) {
  const std::string descriptors = "/proc/" + std::to_string(call.pid) + "/fd";
  std::error_code unreadable;
  const std::filesystem::path file = std::filesystem::read_symlink(
      descriptors + "/" + std::to_string(call.data.args[0]), unreadable);
  // A close of a descriptor that is not open has no link; without /proc there are none.
  std::error_code ignored;
  if (unreadable && !std::filesystem::is_directory(descriptors, ignored)) {
    give_up("cannot read " + descriptors + " (" + unreadable.message() +
            "): without /proc the test cannot tell which close() is that of " + file_name_);
    return false;
  }
  seccomp_notif_resp response = {};
  response.id = call.id;
  if (file.filename() == file_name_) {
    response.error = -error_;
  } else {
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  }
  if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &response) == 0 || errno == ENOENT) return true;
  give_up(std::string("this kernel refuses the supervisor's answer to a close (") +
          error_text(errno) +
          "); letting a close through, SECCOMP_USER_NOTIF_FLAG_CONTINUE, needs Linux 5.5 or later");
  return false;
}

}  // namespace orbigrid::testing
