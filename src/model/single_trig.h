#pragma once

namespace orbigrid {

// Sine and cosine of a single-precision angle, correctly rounded to single precision, so that
// every platform and C library yields the same bits. (Some libraries' sinf and cosf are one
// unit in the last place off at a few of the angles this program uses.)
float single_sin(float angle);
float single_cos(float angle);

}  // namespace orbigrid
