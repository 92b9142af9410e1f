// The page floor of the saver's first picture on Wayland (bench/first_picture.sh): what only filling a
// fresh buffer of the output's size with the first picture's bytes costs, the way the saver fills it
// (written through a new memory file in bands), without a compositor, a window or the saver's start.
// Every 4 KB page of a full screen holds stars, so each is a new page for the kernel to give. Prints
// "page_fill_ms T" for the median of RUNS fills, each of fresh memory (the file is closed after), and
// "picture_ms T", what making the scene and working out its first picture took (once, cold) before.
// Usage: mirte-first-page-floor WIDTH HEIGHT [RUNS]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/sparse_picture.h"
#include "platform/wayland/shm_buffer.h"
#include "saver/random.h"
#include "saver/scene.h"

namespace {

double now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirte-first-page-floor WIDTH HEIGHT [RUNS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int runs = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 1;
  // The saver's picture at the benchmark's settings: the star sky and 15 chicks.
  const double picture_start = now_ms();
  mirte::saver::Random random = mirte::saver::Random::fixed(5);
  mirte::saver::Scene scene(mirte::saver::Background::star_sky, 15, width, height, 1, {}, random);
  mirte::gfx::SparsePicture picture;
  if (!scene.first_picture(picture)) return 1;
  const double picture_ms = now_ms() - picture_start;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = now_ms();
    const int fd = mirte::wayland::picture_memory(picture);
    times.push_back(now_ms() - start);
    if (fd < 0) return 1;
    close(fd);
  }
  std::sort(times.begin(), times.end());
  std::printf("page_fill_ms %.2f\npicture_ms %.2f\n", times[times.size() / 2], picture_ms);
  return 0;
}
