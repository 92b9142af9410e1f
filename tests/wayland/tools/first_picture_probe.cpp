// Shows a star sky scene's first picture through the Wayland platform, sent apart in a buffer of its
// own where the surface takes it, and writes the first frame a scene of the same seed composes to FILE
// (a PPM), the picture the output must show. Prints "ready WxH taken=1|0" and waits for a key.
// Usage: mirte_wayland_first_probe FILE
#include <cstdio>

#include "e2e/tools/first_picture.h"
#include "e2e/tools/probe_events.h"
#include "platform/wayland/wayland_platform.h"

int main(int argc, char** argv) {
  using namespace mirte;
  if (argc != 2) return 2;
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

  bool taken = false;
  const gfx::Bitmap expected = probe::show_first_picture(*surface, size, 1, taken);
  if (!probe::write_ppm(expected, argv[1])) return 1;
  std::printf("ready %dx%d taken=%d\n", size.width(), size.height(), taken ? 1 : 0);
  std::fflush(stdout);
  while (!printer.done) {
    wayland->dispatch_events();
    wayland->wait_for_event(1000);
  }
  wayland->destroy_window(*window);
  return 0;
}
