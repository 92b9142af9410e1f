// One tick's composition (move the flock, lay the background, draw the chicks) at two screen sizes, with 15
// and 100 chicks, for each background; beside a plain memcpy of one frame of the same size, so the ratios
// can be read from one run. The goals: the star-sky frame costs about one frame copy; the black and
// desktop frames cost what the chicks cost, whatever the screen's size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "saver/saver_window.h"
#include "settings/memory_store.h"

namespace {

using namespace mirte;

void BM_FrameMemcpy(benchmark::State& state) {
  const auto pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pixels) *
                          4);
}

// range: width, height, background, chicks.
void BM_Compose(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0)), h = static_cast<std::int32_t>(state.range(1));
  platform::headless::HeadlessPlatform headless(w, h);
  settings::MemoryStore store(0, static_cast<std::int32_t>(state.range(3)),
                              static_cast<std::int32_t>(state.range(2)));
  saver::Random random = saver::Random::fixed(1);
  saver::TSCRForm form(headless, random);
  platform::PlatformError error;
  const auto window =
      headless.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &form, error);
  form.set_window(*window);
  form.FormOnCreate(store);
  form.compose();  // the first frame is always whole
  for (auto _ : state) {
    form.compose();
    benchmark::DoNotOptimize(form.WorkBmp.row(0));
    benchmark::ClobberMemory();
  }
}

void frame_sizes(benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) b->Args({w, h});
}

void compose_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "bg", "chicks"});
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
    for (const int background : {0, 1, 2})
      for (const int chicks : {15, 100}) b->Args({w, h, background, chicks});
}

}  // namespace

BENCHMARK(BM_FrameMemcpy)->Apply(frame_sizes)->ArgNames({"w", "h"});
BENCHMARK(BM_Compose)->Apply(compose_cases);

BENCHMARK_MAIN();
