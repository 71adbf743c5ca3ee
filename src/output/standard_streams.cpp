#include "output/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace orbigrid {

void keep_standard_descriptors_taken() {
#ifndef _WIN32
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one. If even /dev/null cannot be
    // opened, the model file may take it; nothing better is left to do.
    const int null_device = open("/dev/null", O_RDWR);
    if (null_device > 2) close(null_device);
  }
#endif
}

}  // namespace orbigrid
