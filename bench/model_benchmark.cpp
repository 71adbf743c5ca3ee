#include <benchmark/benchmark.h>

#include "grid.h"
#include "memory_line_writer.h"

namespace orbigrid {
namespace {

// tests/model_facts.cmake, through the build.
constexpr std::size_t model_size = ORBIGRID_MODEL_SIZE;

void whole_model_into_memory(benchmark::State& state) {
  // The program's sequence, rendered into memory: what a run costs without the process and
  // the file around it.
  for (auto _ : state) {
    write_grid();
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
