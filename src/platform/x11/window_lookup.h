#pragma once

// Finding windows that other processes own: top-level windows by class, and the virtual root.

#include <X11/Xlib.h>

#include <string_view>

namespace mirte::x11 {

// True when a top-level window of this WM_CLASS class exists, mapped or not, in any process: a
// child of the root, or a client window that a window manager has put inside a frame (`wm_state`: the
// WM_STATE atom).
bool find_top_level_window(Display* display, std::string_view class_name, Atom wm_state);

// The virtual root some desktops draw on instead of the real root (__SWM_VROOT), or the root.
Window virtual_root(Display* display);

}  // namespace mirte::x11
