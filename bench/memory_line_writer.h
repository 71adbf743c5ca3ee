#pragma once

#include <cstddef>

namespace orbigrid::bench {

// The benchmark's stand-in for the model file's writer: the program's own line rendering and
// fixed buffer, whose full buffers are counted and dropped instead of written to a file.
// Sends what is still buffered on, and returns the bytes rendered since the last call.
std::size_t take_rendered_bytes();

}  // namespace orbigrid::bench
