#pragma once

// A modal message box with the stop icon, drawn with Xlib and Xft so Japanese text shows.

#include <X11/Xlib.h>

#include <string_view>

namespace mirte::x11 {

// Shows the box centred on the screen and returns when the user dismisses it (OK, Enter, Escape,
// Space, or the window manager's close).
void show_error_box(Display* display, std::string_view title, std::string_view text);

}  // namespace mirte::x11
