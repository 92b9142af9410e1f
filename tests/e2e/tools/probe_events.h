// What the backend probes (mirte_x11_probe, mirte_wayland_probe) share: every input event printed as a
// line for the case scripts to read, and plain fills of a frame.
#pragma once

#include <cstdio>

#include "gfx/bitmap.h"
#include "platform/platform.h"

namespace mirte::probe {

// Prints one line per event ("key_down CODE", "mouse_down BUTTON X Y", "mouse_move X Y", "resize W H",
// "close_request", "host_gone") and is done after a key, a button, a close request or the host's end.
struct EventPrinter : platform::EventSink {
  bool done = false;
  bool on_event(const platform::Event& e) override {
    using platform::EventType;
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

inline void fill(gfx::View frame, const gfx::Rect& area, gfx::Pixel colour) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) frame.at(x, y) = colour;
}

}  // namespace mirte::probe
