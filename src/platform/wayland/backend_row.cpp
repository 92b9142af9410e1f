// The Wayland row of the backend table.
#include "platform/backend_row.h"
#include "platform/linux/session.h"
#include "platform/wayland/saver_lock.h"
#include "platform/wayland/wayland_platform.h"

namespace mirte::backend_rows {
namespace {

// A saver on the session's compositor stops every start of the session, whichever backend it would
// use: its lock needs no connection.
bool saver_on_compositor(const platform::Start& start) {
  return linux_only::wayland_session(start) && wayland::saver_lock_held();
}

std::unique_ptr<platform::Platform> open_wayland(const platform::Start&, platform::PlatformError& error) {
  return wayland::WaylandPlatform::open(error);
}

}  // namespace

// The saver's covering window in a Wayland session (WAYLAND_DISPLAY set, or --wayland).
extern const platform::BackendRow wayland_row;
const platform::BackendRow wayland_row{.name = "wayland",
                                       .own_flag = linux_only::kWaylandFlag,
                                       .own_flag_help = linux_only::kWaylandFlagHelp,
                                       .serves = &linux_only::saver_for_compositor,
                                       .saver_running = &saver_on_compositor,
                                       .open = &open_wayland};

}  // namespace mirte::backend_rows
