#pragma once

namespace orbigrid {

// Returns `value` rounded to single precision. Where float arithmetic runs in wider registers
// (the x87 unit of 32-bit x86, the default there), a product or difference keeps extra bits
// until it is stored, and GCC's C++ does not drop them even on a cast or an assignment: it has
// no -fexcess-precision=standard for C++. A store to a volatile float is always carried out,
// and so rounds. Elsewhere it is a plain store and load.
inline float round_to_single(float value) {
  volatile float stored = value;
  return stored;
}

}  // namespace orbigrid
