#pragma once

// The lock a running saver keeps on a Wayland compositor, one file per compositor in the session's
// private runtime folder: a compositor shows no client another client's windows, so this is how one
// start knows of another, without a connection.

namespace mirte::wayland {

// The lock file for the compositor WAYLAND_DISPLAY names (wayland-0 when it is unset), opened (created
// if need be); -1 without XDG_RUNTIME_DIR.
int open_saver_lock();
// True when a saver runs on that compositor: the lock file is locked.
bool saver_lock_held();

}  // namespace mirte::wayland
