// Drives the Wayland platform directly, for end-to-end tests of the backend itself. It covers the
// outputs with red, then turns eleven squares green one frame at a time, naming only the new square as
// changed each time, and finally paints white where no change list ever names. Both buffers must end
// up showing every square and none of the white. It then prints "ready WxH", keeps presenting, and
// prints one line per input event until a key, a button or a close request.
#include <cstdio>

#include "e2e/tools/probe_events.h"
#include "platform/wayland/wayland_platform.h"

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
  gfx::Bitmap frame(size.width(), size.height());
  probe::fill(frame, frame.bounds(), 0xFF0000);
  wayland->present(*window, frame, {});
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
    probe::fill(frame, square, 0x00FF00);
    wayland->present(*window, frame, {&square, 1});
  }
  probe::fill(frame, {0, 100, size.width(), size.height()}, 0xFFFFFF);
  std::printf("ready %dx%d\n", size.width(), size.height());
  std::fflush(stdout);
  while (!printer.done) {
    wayland->present(*window, frame, {&square, 1});
    pause();
  }
  wayland->destroy_window(*window);
  return 0;
}
