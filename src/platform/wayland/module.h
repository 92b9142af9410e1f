#pragma once

// The Wayland backend is a module of its own (mirte-wayland.so), loaded when a start opens it
// (backend_row.cpp): the Wayland client library and libffi are then loaded only by the starts that
// use them, not by every X11 start before its first picture.

#include <memory>

#include "platform/platform.h"

namespace mirte::wayland {

// What the module offers, behind the one C name it exports.
struct WaylandModule {
  // The version of the build it comes from: program and module share these C++ types, so a module of
  // another build is not used.
  const char* version;
  // Connects to the compositor WAYLAND_DISPLAY names; on failure null, with `error` filled.
  std::unique_ptr<platform::Platform> (*open)(platform::PlatformError& error);
};

inline constexpr char kWaylandModuleEntry[] = "mirte_wayland_module";
inline constexpr char kWaylandModuleFile[] = "mirte-wayland.so";

}  // namespace mirte::wayland

extern "C" const mirte::wayland::WaylandModule* mirte_wayland_module();
