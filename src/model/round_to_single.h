#pragma once

#include <cfloat>

namespace orbigrid {

// Returns `value` rounded to single precision. Where float arithmetic runs in wider registers
// (FLT_EVAL_METHOD is not 0: the x87 unit of 32-bit x86, the default there), a product or
// difference keeps extra bits until it is stored, and GCC's C++ does not drop them even on a
// cast or an assignment: it has no -fexcess-precision=standard for C++. A store to a volatile
// float is always carried out, and so rounds. Where floats are evaluated as floats, every
// result already is one.
inline float round_to_single(float value) {
#if FLT_EVAL_METHOD == 0
  return value;
#else
  volatile float stored = value;
  return stored;
#endif
}

}  // namespace orbigrid
