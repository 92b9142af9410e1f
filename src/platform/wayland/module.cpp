// The module's one exported name; everything else in it stays inside (-fvisibility=hidden and
// --exclude-libs), so its copies of the portable code never stand in for the program's.
#include "platform/wayland/module.h"

#include "platform/wayland/wayland_platform.h"

namespace {

std::unique_ptr<mirte::platform::Platform> open_platform(mirte::platform::PlatformError& error) {
  return mirte::wayland::WaylandPlatform::open(error);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const mirte::wayland::WaylandModule*
mirte_wayland_module() {
  static const mirte::wayland::WaylandModule module{.version = MIRTE_VERSION, .open = &open_platform};
  return &module;
}
