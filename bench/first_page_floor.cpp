// The page floor of the saver's first picture on Wayland (bench/first_picture.sh): what only filling a
// fresh buffer of the output's size with the first picture's bytes costs, the way the saver fills it
// (written through a new memory file in bands), without a compositor, a window or the saver's start.
// Every 4 KB page of a full screen holds stars, so each is a new page for the kernel to give. Prints
// "page_fill_ms T" for the median of RUNS fills, each of fresh memory (the file is closed after), and
// "picture_ms T", what making the scene and working out its first picture took (once, cold) before.
// With --ways after the size, it compares ways of filling fresh memory of that size instead, each the
// median of RUNS (CPU ms of the process, unmapping left out): the picture written through the file; the
// same after fallocate; laid through a mapping made with every page populated, or faulted in page by
// page; and for a black buffer to compose in, zeros written through the file then mapped with every page
// populated (what the saver does), or only mapped with every page populated.
// Usage: mirte-first-page-floor WIDTH HEIGHT [RUNS]
//        mirte-first-page-floor WIDTH HEIGHT --ways [RUNS]
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <functional>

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

double cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each way of filling `size` bytes of a fresh memory file: its median CPU time over `runs`.
void compare_ways(const mirte::gfx::SparsePicture& picture, int runs) {
  const std::size_t size = static_cast<std::size_t>(picture.width) * 4 * static_cast<std::size_t>(picture.height);
  constexpr std::size_t kBand = 256 * 1024;
  std::vector<char> zeros(kBand, 0);
  int written = -1;
  const auto fresh = [&] {
    const int fd = memfd_create("page-floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) std::exit(1);
    return fd;
  };
  const auto map = [&](int fd, int flags) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | flags, fd, 0);
    if (memory == MAP_FAILED) std::exit(1);
    return memory;
  };
  const auto lay = [&](void* memory) {
    mirte::gfx::View frame(static_cast<mirte::gfx::Pixel*>(memory), picture.width, picture.height, picture.width);
    mirte::gfx::draw_sparse(frame, picture);
  };
  struct Way {
    const char* name;
    std::function<void*(int fd)> fill;  // returns the mapping, if any
  };
  const Way ways[] = {
      {"picture written through the file (the saver's own way)",
       [&](int) -> void* {
         written = mirte::wayland::picture_memory(picture);  // a memory file of its own
         if (written < 0) std::exit(1);
         return nullptr;
       }},
      {"fallocate, then the picture written through the file",
       [&](int fd) -> void* {
         if (fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) std::exit(1);
         mirte::gfx::draw_sparse_bands(picture, static_cast<std::int32_t>(kBand / (static_cast<std::size_t>(picture.width) * 4)),
                                       [&](std::int32_t top, mirte::gfx::ConstView band) {
                                         const auto bytes = static_cast<std::size_t>(band.height()) * static_cast<std::size_t>(picture.width) * 4;
                                         if (pwrite(fd, band.row(0), bytes, static_cast<off_t>(top) * picture.width * 4) != static_cast<ssize_t>(bytes)) std::exit(1);
                                       });
         return nullptr;
       }},
      {"mapped, every page populated, picture laid", [&](int fd) { void* m = map(fd, MAP_POPULATE); lay(m); return m; }},
      {"mapped, pages faulted in, picture laid", [&](int fd) { void* m = map(fd, 0); std::memset(m, 0, size); lay(m); return m; }},
      {"black: zeros through the file, then mapped populated",
       [&](int fd) {
         for (std::size_t offset = 0; offset < size; offset += kBand)
           if (pwrite(fd, zeros.data(), std::min(kBand, size - offset), static_cast<off_t>(offset)) <= 0) std::exit(1);
         return map(fd, MAP_POPULATE);
       }},
      {"black: mapped populated", [&](int fd) { return map(fd, MAP_POPULATE); }},
  };
  for (const Way& way : ways) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const int fd = fresh();
      const double start = cpu_ms();
      void* memory = way.fill(fd);
      times.push_back(cpu_ms() - start);
      if (memory) munmap(memory, size);
      close(fd);
      if (written >= 0) close(written);
      written = -1;
    }
    std::printf("%-55s %.2f ms\n", way.name, median(times));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirte-first-page-floor WIDTH HEIGHT [RUNS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const bool ways = argc > 3 && std::strcmp(argv[3], "--ways") == 0;
  const int runs_at = ways ? 4 : 3;
  const int runs = argc > runs_at ? std::max(std::atoi(argv[runs_at]), 1) : 1;
  // The saver's picture at the benchmark's settings: the star sky and 15 chicks.
  const double picture_start = now_ms();
  mirte::saver::Random random = mirte::saver::Random::fixed(5);
  mirte::saver::Scene scene(mirte::saver::Background::star_sky, 15, width, height, 1, {}, random);
  mirte::gfx::SparsePicture picture;
  if (!scene.first_picture(picture)) return 1;
  const double picture_ms = now_ms() - picture_start;
  if (ways) {
    compare_ways(picture, runs);
    return 0;
  }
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
