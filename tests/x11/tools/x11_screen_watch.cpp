// Watches the whole screen from outside as fast as the server lets it: grabs the root again and again
// (each grab is one request, which the server carries out between two of any other client's) and sorts
// every picture it sees. A picture is "before" (the screen as it was at the start), "black", a "frame" (a
// star sky frame drawn whole: its lone stars, lit pixels of SCALE x SCALE whose neighbours a star away are
// black, lie all over it, at least a quarter of their mean in every band of rows a sixteenth of the
// screen high; chicks have none), or "partial" (anything else: a frame half drawn). Prints "ready" once
// the screen as it was is taken, then "frame N" for each new frame seen; at SIGTERM it prints
// "before B black K frames F partial P" and, for the first partial picture, its lone stars by band, and
// writes that picture to PARTIAL_PPM.
// Usage: mirte_x11_screen_watch SCALE PARTIAL_PPM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stop_asked = 0;
void ask_stop(int) {
  stop_asked = 1;
}

constexpr int kBands = 16;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

bool grab(Display* display, Window root, int width, int height, Picture& out) {
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const bool words = image->bits_per_pixel == 32 && image->bytes_per_line % 4 == 0;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    if (words) {
      // The server's own words, read as they come: a grab must take far less than a frame.
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(width) * 4);
      for (int x = 0; x < width; ++x) row[x] &= 0xFFFFFF;
    } else {
      for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

// The lone stars in each band of rows, and whether they lie all over the picture.
bool stars_all_over(const Picture& picture, int scale, std::string& counts) {
  std::vector<long> lone(kBands, 0);
  const auto at = [&](int x, int y) -> std::uint32_t {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
    return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)];
  };
  for (int y = 0; y < picture.height; y += scale)
    for (int x = 0; x < picture.width; x += scale)
      if (at(x, y) != 0 && at(x - scale, y) == 0 && at(x + scale, y) == 0 && at(x, y - scale) == 0 &&
          at(x, y + scale) == 0)
        ++lone[static_cast<std::size_t>(y * kBands / picture.height)];
  long total = 0, least = lone[0];
  counts.clear();
  for (const long n : lone) {
    total += n;
    least = std::min(least, n);
    counts += (counts.empty() ? "" : " ") + std::to_string(n);
  }
  const long mean = total / kBands;
  return mean >= 5 && least * 4 >= mean;
}

bool all_black(const Picture& picture) {
  for (const std::uint32_t p : picture.pixels)
    if (p != 0) return false;
  return true;
}

bool write_ppm(const Picture& picture, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (const std::uint32_t p : picture.pixels) {
    const unsigned char rgb[] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                 static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: mirte_x11_screen_watch SCALE PARTIAL_PPM\n");
    return 2;
  }
  const int scale = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  signal(SIGTERM, ask_stop);
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  Picture before, seen, last;
  if (!grab(display, root, width, height, before)) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  long befores = 0, blacks = 0, frames = 0, partials = 0;
  std::string first_partial;
  while (!stop_asked) {
    if (!grab(display, root, width, height, seen)) break;
    if (seen.pixels == last.pixels) continue;  // the same picture again
    last = seen;
    if (seen.pixels == before.pixels) {
      ++befores;
    } else if (all_black(seen)) {
      ++blacks;
    } else if (std::string counts; stars_all_over(seen, scale, counts)) {
      ++frames;
      std::printf("frame %ld\n", frames);
      std::fflush(stdout);
    } else if (partials++ == 0) {
      first_partial = counts;
      write_ppm(seen, argv[2]);
    }
  }
  std::printf("before %ld black %ld frames %ld partial %ld\n", befores, blacks, frames, partials);
  if (partials > 0)
    std::printf("the first partial picture's lone stars by band: %s\n", first_partial.c_str());
  std::fflush(stdout);
  XCloseDisplay(display);
  return 0;
}
