// The X11 rows of the backend table.
#include "platform/backend_row.h"
#include "platform/linux/session.h"
#include "platform/x11/x11_platform.h"

namespace mirte::backend_rows {
namespace {

bool x11_serves(const platform::Start& start) {
  return !linux_only::saver_for_compositor(start);
}

// From an X11 session, a saver sent to a compositor (--wayland) still looks at the session's display.
// A display the start does not need is otherwise left alone, so a saver on a compositor never wakes
// XWayland for a lookup.
bool saver_on_session_display(const platform::Start& start) {
  if (linux_only::compositor_named() || x11_serves(start)) return false;
  platform::PlatformError ignored;
  const auto display = x11::X11Platform::open(ignored);
  return display && display->instance_running(platform::InstanceRole::saver);
}

std::unique_ptr<platform::Platform> open_x11(const platform::Start& start, platform::PlatformError& error) {
  auto display = x11::X11Platform::open(error);
  if (!display && linux_only::wayland_session(start))
    error.description += " (the dialog, the preview and a host's window need X11: XWayland)";
  return display;
}

std::unique_ptr<platform::Platform> open_xwayland(const platform::Start&, platform::PlatformError& error) {
  return x11::X11Platform::open(error);
}

}  // namespace

// Everything but the saver's covering window in a Wayland session.
extern const platform::BackendRow x11_row;
const platform::BackendRow x11_row{.name = "x11",
                                   .own_flag = linux_only::kWaylandFlag,
                                   .own_flag_help = linux_only::kWaylandFlagHelp,
                                   .serves = &x11_serves,
                                   .saver_running = &saver_on_session_display,
                                   .open = &open_x11};

// The saver's covering window in a Wayland session, on XWayland: for a program built without the
// Wayland backend (listed after it, it would take over when the compositor cannot be reached).
extern const platform::BackendRow xwayland_row;
const platform::BackendRow xwayland_row{.name = "xwayland",
                                        .own_flag = linux_only::kWaylandFlag,
                                        .own_flag_help = linux_only::kWaylandFlagHelp,
                                        .serves = &linux_only::saver_for_compositor,
                                        .open = &open_xwayland};

}  // namespace mirte::backend_rows
