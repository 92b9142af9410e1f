// Drives the Wayland platform directly, for end-to-end tests of the backend itself. It covers the
// outputs with red, then turns eleven squares green one frame at a time, naming only the new square as
// changed each time. Before drawing each frame it checks that the pixels it is handed hold the frame
// before (whichever buffer they are), and prints "stale x,y RRGGBB" for the first pixel that does not.
// It then prints "ready WxH MEMORY" (display: composed in the compositor's buffers), keeps presenting
// and checking, and prints one line per input event until a key, a button or a close request.
#include <cstdio>

#include "e2e/tools/probe_events.h"
#include "gfx/canvas.h"
#include "platform/wayland/wayland_platform.h"

namespace {

// The pixels handed out must be the last frame presented, `expected`.
mirte::gfx::View checked_pixels(mirte::platform::Surface& surface, const mirte::gfx::Bitmap& expected) {
  const mirte::gfx::View pixels = surface.pixels();
  if (pixels.width() != expected.width() || pixels.height() != expected.height()) {
    std::printf("stale size %dx%d\n", pixels.width(), pixels.height());
    return pixels;
  }
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if (pixels.at(x, y) != expected.at(x, y)) {
        std::printf("stale %d,%d %06X\n", x, y, static_cast<unsigned>(pixels.at(x, y)));
        std::fflush(stdout);
        return pixels;
      }
    }
  }
  return pixels;
}

}  // namespace

int main() {
  using namespace mirte;
  platform::PlatformError error;
  auto wayland = wayland::WaylandPlatform::open(error);
  if (!wayland) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  probe::EventPrinter printer;
  const auto window =
      wayland->create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &printer, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  wayland->show_cursor(false);
  wayland->show_window(*window, true);
  const gfx::Rect size = wayland->client_rect(*window);
  platform::Surface* surface = wayland->surface(*window, size.width(), size.height());
  gfx::Bitmap expected(size.width(), size.height());
  checked_pixels(*surface, expected);  // black at first
  probe::fill(surface->pixels(), size, 0xFF0000);
  probe::fill(expected, size, 0xFF0000);
  surface->present({});
  // A frame period between steps, so the compositor shows most of them and hands buffers back.
  auto pause = [&] {
    const std::uint32_t start = wayland->tick_count();
    while (!printer.done && wayland->tick_count() - start < 50) {
      wayland->dispatch_events();
      wayland->wait_for_event(50 - (wayland->tick_count() - start));
    }
  };
  gfx::Rect square;
  for (int i = 0; i < 11 && !printer.done; ++i) {
    pause();
    square = {10 + 50 * i, 10, 50 + 50 * i, 50};
    probe::fill(checked_pixels(*surface, expected), square, 0x00FF00);
    probe::fill(expected, square, 0x00FF00);
    surface->present({&square, 1});
  }
  std::printf("ready %dx%d %s\n", size.width(), size.height(), probe::memory_name(*surface));
  std::fflush(stdout);
  while (!printer.done) {
    checked_pixels(*surface, expected);
    surface->present({&square, 1});
    pause();
  }
  wayland->destroy_window(*window);
  return 0;
}
