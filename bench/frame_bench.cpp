// The saver's costs at two screen sizes, each beside a plain memcpy of one frame of the same size, so the
// ratios can be read from one run:
// - Compose: one tick's composition (move the flock, lay the background, draw the chicks), for each
//   background with 15 and 100 chicks, with the caches warm (iterations back to back);
// - ComposeCold: the same for the star sky as the live saver meets it, after a frame period's wait in which
//   other programs (the X server copying the last frame, to begin with) have taken the caches: a large
//   buffer is written between iterations, outside the timing; beside MemcpyCold, measured the same way;
// - StartUp: the saver's creation from reading the settings to its first frame composed.
// The goals: a frame costs a small part of a frame copy, warm or cold, and start-up does not grow with the
// square of the screen's width.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "saver/saver_window.h"
#include "settings/memory_store.h"

namespace {

using namespace mirte;

// Larger than the last-level cache of the machines we run on (tens of MiB per core complex).
constexpr std::size_t kEvictBytes = std::size_t{256} << 20;

// Writes a buffer larger than the caches, so that what the next iteration reads comes from memory.
class CacheEvictor {
 public:
  CacheEvictor() : m_buffer(kEvictBytes / sizeof(std::uint64_t), 1) {}
  void evict() {
    ++m_round;
    for (std::size_t i = 0; i < m_buffer.size(); i += 8) m_buffer[i] += m_round;
    benchmark::DoNotOptimize(m_buffer.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::uint64_t> m_buffer;
  std::uint64_t m_round = 0;
};

// A saver on a headless screen, its window created, not yet its contents.
struct HeadlessSaver {
  HeadlessSaver(std::int32_t w, std::int32_t h, std::int32_t background, std::int32_t chicks)
      : headless(w, h),
        store(170, chicks, background),
        random(saver::Random::fixed(1)),
        form(headless, random) {
    platform::PlatformError error;
    const auto window =
        headless.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &form, error);
    form.set_window(*window);
  }
  headless::HeadlessPlatform headless;
  settings::MemoryStore store;
  saver::Random random;
  saver::SaverWindow form;
};

void set_frame_bytes(benchmark::State& state, std::size_t pixels) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pixels) *
                          4);
}

// range: width, height.
void BM_FrameMemcpy(benchmark::State& state) {
  const auto pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  set_frame_bytes(state, pixels);
}

// The same copy timed by hand with the steady clock, each iteration alone: if the library's own
// accounting (Debian builds it without optimisation) cost anything, the two would differ.
void BM_FrameMemcpyHandTimed(benchmark::State& state) {
  const auto pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), pixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  set_frame_bytes(state, pixels);
}

void BM_FrameMemcpyCold(benchmark::State& state) {
  const auto pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> from(pixels, 0x123456), to(pixels);
  CacheEvictor evictor;
  for (auto _ : state) {
    state.PauseTiming();
    evictor.evict();
    state.ResumeTiming();
    std::memcpy(to.data(), from.data(), pixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  set_frame_bytes(state, pixels);
}

// range: width, height, background, chicks.
void BM_Compose(benchmark::State& state) {
  HeadlessSaver s(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)),
                  static_cast<std::int32_t>(state.range(2)), static_cast<std::int32_t>(state.range(3)));
  s.form.create(s.store);
  gfx::Bitmap frame(s.form.width(), s.form.height());
  s.form.scene().compose(frame, 1);  // the first frame is always whole
  for (auto _ : state) {
    s.form.scene().compose(frame, 1);
    benchmark::DoNotOptimize(frame.row(0));
    benchmark::ClobberMemory();
  }
}

// range: width, height, background, chicks.
void BM_ComposeCold(benchmark::State& state) {
  HeadlessSaver s(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)),
                  static_cast<std::int32_t>(state.range(2)), static_cast<std::int32_t>(state.range(3)));
  s.form.create(s.store);
  gfx::Bitmap frame(s.form.width(), s.form.height());
  s.form.scene().compose(frame, 1);
  CacheEvictor evictor;
  for (auto _ : state) {
    state.PauseTiming();
    evictor.evict();
    state.ResumeTiming();
    s.form.scene().compose(frame, 1);
    benchmark::DoNotOptimize(frame.row(0));
    benchmark::ClobberMemory();
  }
}

// range: width, height, background, chicks. From reading the settings to the first frame composed; the
// headless screen is made and destroyed outside the timing.
void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<HeadlessSaver>(
        static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)),
        static_cast<std::int32_t>(state.range(2)), static_cast<std::int32_t>(state.range(3)));
    state.ResumeTiming();
    s->form.create(s->store);
    gfx::Bitmap frame(s->form.width(), s->form.height());
    s->form.scene().compose(frame, 1);
    benchmark::DoNotOptimize(frame.row(0));
    benchmark::ClobberMemory();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

void frame_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"});
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) b->Args({w, h});
}

void compose_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "bg", "chicks"});
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
    for (const int background : {0, 1, 2})
      for (const int chicks : {15, 100}) b->Args({w, h, background, chicks});
}

// The settings the live measurements use: star sky, 15 chicks.
void star_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "bg", "chicks"});
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) b->Args({w, h, 0, 15});
}

}  // namespace

BENCHMARK(BM_FrameMemcpy)->Apply(frame_sizes);
BENCHMARK(BM_FrameMemcpyHandTimed)->Apply(frame_sizes)->UseManualTime();
BENCHMARK(BM_Compose)->Apply(compose_cases);
BENCHMARK(BM_FrameMemcpyCold)->Apply(frame_sizes)->Iterations(40);
BENCHMARK(BM_ComposeCold)->Apply(star_cases)->Iterations(40);
BENCHMARK(BM_StartUp)->Apply(star_cases)->Unit(benchmark::kMillisecond)->Iterations(8);

BENCHMARK_MAIN();
