// Drives the X11 platform directly, for end-to-end tests of the backend itself. It covers the screen
// (or the host window named the saver's way), shows a red frame, then a frame that is white
// everywhere except a green square while naming only that square as changed, and prints one line per
// event until a key, a button, a close request or the host's end. With shared memory the red frame is
// presented while a second connection of its own holds the server, which then runs no request of the
// first: a present that waited for the server would never return ("presented while the server was held"
// says it did). (Without shared memory the frame itself goes through the connection, which the server
// does not read while it is held.)
// Usage: mirte_x11_probe [--root | --window-id ID]
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/host_window.h"
#include "e2e/tools/probe_events.h"
#include "platform/x11/x11_platform.h"

int main(int argc, char** argv) {
  using namespace mirte;
  std::string usage_error;
  const auto where = app::host_window(std::vector<std::string>(argv, argv + argc), usage_error);
  if (!where) return 2;
  platform::PlatformError error;
  auto x = x11::X11Platform::open(error);
  if (!x) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  probe::EventPrinter printer;
  const auto window =
      x->create_window({"TSCRForm", "SCRForm", where->placement, where->host}, &printer, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  x->show_cursor(false);
  x->show_window(*window, true);
  const gfx::Rect size = x->client_rect(*window);
  platform::Surface* surface = x->surface(*window, size.width(), size.height());
  probe::fill(surface->pixels(), size, 0xFF0000);
  Display* holder = x->uses_shm(*window) ? XOpenDisplay(nullptr) : nullptr;
  if (holder) {
    XGrabServer(holder);
    XSync(holder, False);
  }
  surface->present({});
  if (holder) {
    std::printf("presented while the server was held\n");
    std::fflush(stdout);
    XUngrabServer(holder);
    XCloseDisplay(holder);
  }
  probe::fill(surface->pixels(), size, 0xFFFFFF);
  const gfx::Rect square{10, 10, 50, 50};
  probe::fill(surface->pixels(), square, 0x00FF00);
  surface->present(std::span(&square, 1));
  std::printf("ready %dx%d shm=%d memory=%s\n", size.width(), size.height(), x->uses_shm(*window) ? 1 : 0,
              probe::memory_name(*surface));
  std::fflush(stdout);
  while (!printer.done) {
    x->wait_for_event(1000);
    x->dispatch_events();
  }
  x->show_cursor(true);
  x->destroy_window(*window);
  return 0;
}
