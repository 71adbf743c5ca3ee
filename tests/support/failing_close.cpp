#include "support/failing_close.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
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

void send_descriptor(int channel, int descriptor) {
  descriptor_message sent;
  cmsghdr* rights = sent.rights();
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
  if (sendmsg(channel, sent.header(), 0) != 1) _exit(127);
}

int receive_descriptor(int channel) {
  descriptor_message received;
  if (recvmsg(channel, received.header(), MSG_CMSG_CLOEXEC) != 1) {
    throw std::runtime_error("the program under test did not install its close filter");
  }
  const cmsghdr* rights = received.rights();
  if (rights == nullptr || rights->cmsg_type != SCM_RIGHTS) {
    throw std::runtime_error("no close filter received");
  }
  int descriptor = -1;
  std::memcpy(&descriptor, CMSG_DATA(rights), sizeof(int));
  return descriptor;
}

// The file that descriptor `descriptor` of process `pid` leads to.
std::filesystem::path file_of(std::uint32_t pid, int descriptor) {
  std::error_code unreadable;
  return std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), unreadable);
}

}  // namespace

bool hand_closes_to_supervisor(int channel) {
  const int listener = install_close_filter();
  if (listener < 0) return false;
  send_descriptor(channel, listener);
  return true;
}

close_supervisor::close_supervisor(int channel, std::string file_name, int error)
    : listener_(receive_descriptor(channel)), file_name_(std::move(file_name)), error_(error) {
  answering_ = std::thread([this] { answer_closes(); });
}

close_supervisor::~close_supervisor() {
  answering_.join();
  ::close(listener_);
}

void close_supervisor::answer_closes() const {
  for (;;) {
    pollfd ready = {listener_, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0) continue;
    // The listener hangs up when the last process under the filter has ended.
    if ((ready.revents & POLLIN) == 0) return;
    seccomp_notif call = {};
    if (ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) continue;
    seccomp_notif_resp answer = {};
    answer.id = call.id;
    if (file_of(call.pid, static_cast<int>(call.data.args[0])).filename() == file_name_) {
      answer.error = -error_;
    } else {
      answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    }
    ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &answer);
  }
}

}  // namespace orbigrid::testing
