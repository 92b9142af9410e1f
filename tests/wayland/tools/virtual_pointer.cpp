// A pointer for the end-to-end cases: a virtual pointer device in the compositor (wlroots' virtual
// pointer interface) that lives as long as this program, driven by lines on stdin:
//   move DX DY   relative motion in pixels
//   click N      press and release button N (272 is the left button)
// It prints "ready" once the device exists and "ok" after the compositor has taken each command.
// The few messages used are declared here, from the interface's published signatures.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

extern const wl_interface kPointerInterface;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};

// Requests in the order that gives their opcodes.
enum PointerRequest { kMotion = 0, kButton = 2, kFrame = 4, kDestroy = 8 };
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

struct Globals {
  wl_proxy* manager = nullptr;
  wl_seat* seat = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, kManagerInterface.name) == 0) {
    globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "virtual_pointer: no compositor\n");
    return 1;
  }
  Globals globals;
  const wl_registry_listener listener = {&on_global, &on_global_remove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (!globals.manager || !globals.seat) {
    std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  wl_proxy* pointer =
      wl_proxy_marshal_constructor(globals.manager, 0, &kPointerInterface, globals.seat, nullptr);
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;
  std::uint32_t time = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    time += 10;
    if (command == "move") {
      int dx = 0, dy = 0;
      words >> dx >> dy;
      wl_proxy_marshal(pointer, kMotion, time, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    } else if (command == "click") {
      std::uint32_t button = 0;
      words >> button;
      wl_proxy_marshal(pointer, kButton, time, button, 1u);
      wl_proxy_marshal(pointer, kFrame);
      wl_proxy_marshal(pointer, kButton, time + 5, button, 0u);
    } else {
      std::fprintf(stderr, "virtual_pointer: unknown command %s\n", line.c_str());
      return 1;
    }
    wl_proxy_marshal(pointer, kFrame);
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << "ok" << std::endl;
  }
  wl_proxy_marshal(pointer, kDestroy);
  wl_proxy_destroy(pointer);
  wl_display_disconnect(display);
  return 0;
}
