#include <benchmark/benchmark.h>

#include "memory_line_writer.h"
#include "model/sections.h"

namespace orbigrid {
namespace {

constexpr std::size_t model_size = 718'163;

// The program's sequence, rendered into memory: what a run costs without the process and
// the file around it.
void render_model() {
  write_header();
  for (int radius = 1; radius <= 25; ++radius) write_circle(static_cast<float>(radius));
  write_spokes(25.2f);
  write_00(25.2f);
  for (const float radius : {10.1f, 15.1f, 20.1f, 25.0f}) write_tics(radius);
}

void whole_model_into_memory(benchmark::State& state) {
  for (auto _ : state) {
    render_model();
    const std::size_t size = bench::take_rendered_bytes();
    if (size != model_size) {
      state.SkipWithError("the rendered model does not have the size of orbigrid.cmod");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * model_size));
}
BENCHMARK(whole_model_into_memory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orbigrid
