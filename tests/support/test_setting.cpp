// Each test program that is linked with this file prints, before its tests run, one line that
// says who runs them and where: user, umask, time zone, locale, host, the working and temporary
// folders and their file systems, /proc, the network interfaces that are up, the processors it
// may use, no_new_privs, the compiler, the C++ library and AddressSanitizer. CI reads it from
// the test logs to see that the setting a stage claims (another user, a FUSE file system, no
// network, a noexec temporary folder, a compiler) held while the tests ran, not only that the
// stage set it up.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "unset" : value;
}

std::string user_name(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry == nullptr ? "?" : entry->pw_name;
}

std::string current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mask));
  return text;
}

std::string time_zone_name() {
  const std::time_t now = std::time(nullptr);
  char name[64] = "";
  const std::tm* local = std::localtime(&now);
  if (local == nullptr || std::strftime(name, sizeof name, "%Z", local) == 0) return "?";
  return name;
}

std::string host_name() {
  char name[256] = "";
  if (gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// The kind of file system that holds the folder, by the magic numbers Linux gives them.
std::string file_system(const fs::path& folder) {
#ifdef __linux__
  struct statfs info;
  if (statfs(folder.c_str(), &info) != 0) return "?";
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x65735546UL:
      return "fuse";
    case 0x01021994UL:
      return "tmpfs";
    case 0xEF53UL:
      return "ext4";
    case 0x794C7630UL:
      return "overlay";
    case 0x9123683EUL:
      return "btrfs";
    case 0x58465342UL:
      return "xfs";
    case 0x6969UL:
      return "nfs";
    default: {
      char text[24];
      std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.f_type));
      return text;
    }
  }
#else
  (void)folder;
  return "?";
#endif
}

std::string programs_may_run_in(const fs::path& folder) {
#ifdef ST_NOEXEC
  struct statvfs info;
  if (statvfs(folder.c_str(), &info) != 0) return "?";
  return (info.f_flag & ST_NOEXEC) != 0 ? "no" : "yes";
#else
  (void)folder;
  return "?";
#endif
}

std::string interfaces_up() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "?";
  std::string names;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if ((entry->ifa_flags & IFF_UP) == 0) continue;
    const std::string name = entry->ifa_name;
    if (("," + names + ",").find("," + name + ",") != std::string::npos) continue;
    names += (names.empty() ? "" : ",") + name;
  }
  freeifaddrs(list);
  return names.empty() ? "none" : names;
}

std::string processors() {
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return std::to_string(CPU_COUNT(&allowed));
#endif
  return std::to_string(std::thread::hardware_concurrency());
}

std::string no_new_privs() {
#ifdef __linux__
  const int value = prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0);
  return value < 0 ? "?" : std::to_string(value);
#else
  return "?";
#endif
}

// The compiler that built the tests, and its version.
std::string compiler() {
#if defined(__clang__)
  return "clang-" + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "gcc-" + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
  return "msvc-" + std::to_string(_MSC_VER);
#else
  return "?";
#endif
}

const char* cxx_library() {
#if defined(_LIBCPP_VERSION)
  return "libc++";
#elif defined(__GLIBCXX__)
  return "libstdc++";
#else
  return "?";
#endif
}

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* address_sanitizer = "yes";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr const char* address_sanitizer = "yes";
#else
constexpr const char* address_sanitizer = "no";
#endif
#else
constexpr const char* address_sanitizer = "no";
#endif

std::string setting_line() {
  std::error_code ignored;
  const fs::path folder = fs::current_path(ignored);
  const fs::path temporary = fs::temp_directory_path(ignored);
  const uid_t uid = geteuid();
  return "test setting: user=" + std::to_string(uid) + "(" + user_name(uid) + ")" +
         " group=" + std::to_string(getegid()) + " umask=" + current_umask() +
         " tz=" + environment_value("TZ") + " zone=" + time_zone_name() +
         " locale=" + environment_value("LC_ALL") + "/" + environment_value("LANG") +
         " host=" + host_name() + " folder=" + folder.string() +
         " folder_fs=" + file_system(folder) + " tmp=" + temporary.string() +
         " tmp_fs=" + file_system(temporary) + " tmp_exec=" + programs_may_run_in(temporary) +
         " proc=" + (access("/proc/self/status", R_OK) == 0 ? "yes" : "no") +
         " network=" + interfaces_up() + " processors=" + processors() +
         " no_new_privs=" + no_new_privs() + " compiler=" + compiler() +
         " cxx_library=" + cxx_library() + " address_sanitizer=" + address_sanitizer;
}

class report_setting : public ::testing::Environment {
 public:
  void SetUp() override {
    std::printf("%s\n", setting_line().c_str());
    std::fflush(stdout);
  }
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new report_setting);

}  // namespace
