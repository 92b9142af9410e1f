// Drives the X11 platform directly, for end-to-end tests of the backend itself. It covers the screen
// (or the host window named the saver's way), shows a red frame, then a frame that is white
// everywhere except a green square while naming only that square as changed, and prints one line per
// event until a key, a button, a close request or the host's end.
// Usage: mirte_x11_probe [--root | --window-id ID]
#include <cstdio>
#include <string>
#include <vector>

#include "app/host_window.h"
#include "platform/x11/x11_platform.h"

namespace {

struct Printer : mirte::platform::EventSink {
  bool done = false;
  bool on_event(const mirte::platform::Event& e) override {
    using mirte::platform::EventType;
    switch (e.type) {
      case EventType::key_down:
        std::printf("key_down %u\n", e.code);
        done = true;
        break;
      case EventType::mouse_down:
        std::printf("mouse_down %u %d %d\n", e.code, e.x, e.y);
        done = true;
        break;
      case EventType::mouse_move:
        std::printf("mouse_move %d %d\n", e.x, e.y);
        break;
      case EventType::resize:
        std::printf("resize %d %d\n", e.x, e.y);
        break;
      case EventType::close_request:
        std::printf("close_request\n");
        done = true;
        break;
      case EventType::host_gone:
        std::printf("host_gone\n");
        done = true;
        break;
      default:
        break;
    }
    std::fflush(stdout);
    return true;
  }
};

}  // namespace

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
  Printer printer;
  const auto window =
      x->create_window({"TSCRForm", "SCRForm", where->placement, where->host}, &printer, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  x->show_cursor(false);
  x->show_window(*window, true);
  const gfx::Rect size = x->client_rect(*window);
  gfx::Bitmap frame(size.width(), size.height());
  for (int y = 0; y < frame.height(); ++y)
    for (int px = 0; px < frame.width(); ++px) frame.at(px, y) = 0xFF0000;
  x->present(*window, frame, {});
  for (int y = 0; y < frame.height(); ++y)
    for (int px = 0; px < frame.width(); ++px) frame.at(px, y) = 0xFFFFFF;
  const gfx::Rect square{10, 10, 50, 50};
  for (int y = square.top; y < square.bottom; ++y)
    for (int px = square.left; px < square.right; ++px) frame.at(px, y) = 0x00FF00;
  x->present(*window, frame, std::span(&square, 1));
  std::printf("ready %dx%d shm=%d\n", size.width(), size.height(), x->uses_shm(*window) ? 1 : 0);
  std::fflush(stdout);
  while (!printer.done) {
    x->wait_for_event(1000);
    x->dispatch_events();
  }
  x->show_cursor(true);
  x->destroy_window(*window);
  return 0;
}
