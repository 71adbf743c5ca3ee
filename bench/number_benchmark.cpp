/*
 * Times the formatting of single numbers: reals through the whole field, through the nine-digit
 * conversion alone and through std::to_chars, and integers through their field. The three real
 * benchmarks run over the same 18,000 floats (25 radii × 360 degrees × 2 coordinates), so their
 * per_value times can be compared. DoNotOptimize keeps the compiler from dropping results that
 * nothing else reads.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/polar_point.h"
#include "output/decimal9.h"
#include "output/number_fields.h"

namespace orbigrid {
namespace {

// The reals the model is made of: the coordinates of every circle vertex.
const std::vector<float>& model_reals() {
  // Built on the first call only; later calls return the same vector.
  static const std::vector<float> reals = [] {
    std::vector<float> values;
    for (int radius = 1; radius <= 25; ++radius) {
      for (int degrees = 1; degrees <= 360; ++degrees) {
        const plane_point point = polar_point(degrees, static_cast<float>(radius));
        values.push_back(point.x);
        values.push_back(point.y);
      }
    }
    return values;
  }();
  return reals;
}

// Reported as the time per value formatted.
void count_per_value(benchmark::State& state, std::size_t values) {
  // The rate is values × iterations / time, and kInvert turns it into time per value: 1,000
  // iterations over 18,000 values in 0.18 s give 10 ns.
  state.counters["per_value"] = benchmark::Counter(
      static_cast<double>(values),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void real_field(benchmark::State& state) {
  std::array<char, real_field_width> field;
  for (auto _ : state) {
    for (const float value : model_reals()) {
      write_real_field(value, field.data());
      benchmark::DoNotOptimize(field);
    }
  }
  count_per_value(state, model_reals().size());
}
BENCHMARK(real_field);

void real_nine_digits(benchmark::State& state) {
  for (auto _ : state) {
    // to_decimal9 needs a clear sign bit, and many coordinates are negative.
    for (const float value : model_reals()) benchmark::DoNotOptimize(to_decimal9(std::fabs(value)));
  }
  count_per_value(state, model_reals().size());
}
BENCHMARK(real_nine_digits);

void real_by_std_to_chars(benchmark::State& state) {
  std::array<char, 24> text;
  for (auto _ : state) {
    for (const float value : model_reals()) {
      // Precision 8 gives nine significant digits, as to_decimal9 does; the longest texts, such as
      // -4.37113883e-08, take 15 of the 24 characters.
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific,
                    8);
      benchmark::DoNotOptimize(text);
    }
  }
  count_per_value(state, model_reals().size());
}
BENCHMARK(real_by_std_to_chars);

// The integers of the model run from 0 to 720, the vertex count of a tick ring.
void integer_field(benchmark::State& state) {
  constexpr std::int32_t largest_index = 720;
  std::array<char, integer_field_width> field;
  for (auto _ : state) {
    for (std::int32_t value = 0; value <= largest_index; ++value) {
      write_integer_field(value, field.data());
      benchmark::DoNotOptimize(field);
    }
  }
  // Both ends count: 0 to 720 are 721 values.
  count_per_value(state, largest_index + 1);
}
BENCHMARK(integer_field);

}  // namespace
}  // namespace orbigrid
