#pragma once

// What the Linux rows of the backend table choose by (the X11 rows and Wayland's): whether a start
// belongs to a Wayland session. In one, the saver's own covering window is the compositor's; a host's
// window, the preview and the dialog stay X11's (XWayland's).

#include <cstdlib>

#include "platform/backend_row.h"

namespace mirte::linux_only {

// Our flag for the saver on a compositor from any session.
inline constexpr const char* kWaylandFlag = "--wayland";
inline constexpr const char* kWaylandFlagHelp =
    "  --wayland       (Linux) the saver on a Wayland compositor; also when WAYLAND_DISPLAY is set\n";

// WAYLAND_DISPLAY names a compositor: this is a Wayland session, whatever DISPLAY says.
inline bool compositor_named() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name;
}

inline bool wayland_session(const platform::Start& start) {
  return start.has_flag(kWaylandFlag) || compositor_named();
}

// The saver's covering window in a Wayland session: the one start X11 leaves to the compositor.
inline bool saver_for_compositor(const platform::Start& start) {
  return wayland_session(start) && start.showing == platform::Showing::saver_over_screen;
}

}  // namespace mirte::linux_only
