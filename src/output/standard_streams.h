#pragma once

namespace orbigrid {

// Opens /dev/null onto each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes one of them: a model file on descriptor 2 would take in the
// diagnostic of its own failure. Does nothing where descriptors are not POSIX's.
void keep_standard_descriptors_taken();

}  // namespace orbigrid
