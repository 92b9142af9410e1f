// What a scaled screen costs against the logical screen it shows: 3840 x 2160 at scale 2 beside
// 1920 x 1080 at scale 1, each background, measured in one run: composed at full size, and composed as the
// saver does for a display that enlarges (a sky or black at the logical size, the desktop at full size). Each
// measurement is a fresh process (this program started again with --one), so its peak memory is its own: the
// saver's creation and a number of ticks' composition, less what a process that only starts holds. CPU is the
// process's CPU time of the ticks alone. Prints both sizes and the ratios, scaled over logical.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "saver/saver_window.h"
#include "settings/memory_store.h"

namespace {

using namespace mirte;

constexpr int kTicks = 300;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One measurement in this process: prints the CPU seconds of the ticks.
int run_one(std::int32_t w, std::int32_t h, std::int32_t s, std::int32_t background, bool enlarges) {
  if (w == 0) {
    std::printf("0\n");
    return 0;
  }
  platform::headless::HeadlessPlatform headless(w, h);
  headless.set_scale(s);
  if (enlarges) headless.enlarge_surfaces();
  settings::MemoryStore store(50, 15, background);
  saver::Random random = saver::Random::fixed(1);
  saver::SaverWindow form(headless, random);
  platform::PlatformError error;
  const auto window =
      headless.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &form, error);
  form.set_window(*window);
  form.create(store);
  gfx::Bitmap frame(form.scene().frame_width(), form.scene().frame_height());
  form.scene().compose(frame, 1);
  const double start = cpu_seconds();
  for (int i = 0; i < kTicks; ++i) form.scene().compose(frame, 1);
  std::printf("%.6f\n", cpu_seconds() - start);
  return 0;
}

struct Measured {
  double cpu_seconds = 0;
  long peak_kib = 0;
};

// Runs this program with --one and the given values; its CPU figure and its peak resident memory.
Measured measure(const char* self, std::int32_t w, std::int32_t h, std::int32_t s, std::int32_t background,
                 bool enlarges = false) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    const std::string args[] = {std::to_string(w), std::to_string(h), std::to_string(s),
                                std::to_string(background), enlarges ? "1" : "0"};
    execl(self, self, "--one", args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(),
          args[4].c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  char text[64] = {};
  const ssize_t got = read(pipe_fds[0], text, sizeof text - 1);
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measurement %dx%d scale %d failed\n", w, h, s);
    std::exit(1);
  }
  return {std::strtod(text, nullptr), usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--one")
    return run_one(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   std::string(argv[6]) == "1");
  const Measured base = measure(argv[0], 0, 0, 1, 0);
  std::printf("%d ticks each; peak memory above a process that only starts (%ld KiB)\n", kTicks,
              base.peak_kib);
  std::printf("%-10s %17s %17s %10s %17s %10s\n", "", "1920x1080 s=1", "3840x2160 s=2", "ratios",
              "s=2, enlarged", "ratios");
  std::printf("%-10s %17s %17s %10s %17s %10s\n", "background", "CPU ms, KiB", "CPU ms, KiB", "CPU, mem",
              "CPU ms, KiB", "CPU, mem");
  const char* names[] = {"star", "black", "desktop"};
  for (std::int32_t background = 0; background <= 2; ++background) {
    // Side by side, alternating, so that the machine's load falls on all alike; the best of three.
    Measured runs[3] = {{1e9, 0}, {1e9, 0}, {1e9, 0}};  // logical, scaled, scaled for a display that enlarges
    for (int round = 0; round < 3; ++round) {
      const Measured got[3] = {measure(argv[0], 1920, 1080, 1, background),
                               measure(argv[0], 3840, 2160, 2, background),
                               measure(argv[0], 3840, 2160, 2, background, true)};
      for (int i = 0; i < 3; ++i)
        runs[i] = {std::min(runs[i].cpu_seconds, got[i].cpu_seconds),
                   std::max(runs[i].peak_kib, got[i].peak_kib)};
    }
    long kib[3];
    for (int i = 0; i < 3; ++i) kib[i] = runs[i].peak_kib - base.peak_kib;
    std::printf("%-10s %9.1f %7ld %9.1f %7ld %4.2f %5.2f %9.1f %7ld %4.2f %5.2f\n", names[background],
                runs[0].cpu_seconds * 1e3, kib[0], runs[1].cpu_seconds * 1e3, kib[1],
                runs[1].cpu_seconds / runs[0].cpu_seconds,
                static_cast<double>(kib[1]) / static_cast<double>(kib[0]), runs[2].cpu_seconds * 1e3, kib[2],
                runs[2].cpu_seconds / runs[0].cpu_seconds,
                static_cast<double>(kib[2]) / static_cast<double>(kib[0]));
  }
  return 0;
}
