#include "output/model_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "output/standard_streams.h"

namespace orbigrid {

void model_file::open(const char* name) {
  name_ = name;
  keep_standard_descriptors_taken();
#ifdef SIGXFSZ
  // Past a file-size limit the system sends SIGXFSZ, which by default ends the process at once,
  // with no diagnostic and no flush. Ignored, the write fails with EFBIG and is reported like
  // any other failed write.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // A model file that is a pipe whose reader has gone would otherwise end the process silently;
  // ignored, the write fails with EPIPE and is reported.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  errno = 0;
  stream_ = std::fopen(name, "wb");
  if (stream_ == nullptr) fail("open", errno);
  // The line buffer already gathers whole blocks of bytes; a second buffer would only copy
  // them again and hide write errors until later.
  if (std::setvbuf(stream_, nullptr, _IONBF, 0) != 0) fail("open", errno);
}

void model_file::drain(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) fail("write", errno);
}

void model_file::close() {
  std::FILE* const stream = stream_;
  stream_ = nullptr;
  errno = 0;
  if (std::fclose(stream) != 0) fail("close", errno);
}

void model_file::fail(const char* action, int error) const {
  const char* reason = std::strerror(error != 0 ? error : EIO);
  std::fprintf(stderr, "orbigrid: cannot %s %s: %s\n", action, name_, reason);
  // Nothing is left to save, and the normal exit path would try to flush this file again.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace orbigrid
