#pragma once

// The X connection and the small helpers every part of the backend shares.

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/platform.h"

namespace mirte::x11 {

// Opens the display named by DISPLAY; on failure returns nullptr and fills `error`.
Display* open_display(platform::PlatformError& error);

// Makes X protocol errors outside an ErrorTrap non-fatal: a window that a host destroys can still be
// drawn on for a moment before its destruction is reported, and that must not end the process. Errors
// of that kind pass silently; others are reported on stderr.
void install_error_handler();

// Catches the X protocol errors of the requests made while it stands, instead of letting Xlib's default
// handler end the process: the first one's code is kept for check(), the rest dropped. Traps nest; the
// innermost one takes the errors.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to answer every request so far; returns the first error code (0: none).
  int check();
  // The server's own words for an error code.
  std::string describe(int code) const;

 private:
  static int on_error(Display* display, XErrorEvent* event);

  Display* m_display;
  int m_code = 0;
  ErrorTrap* m_outer;
  int (*m_old_handler)(Display*, XErrorEvent*);
};

// The WM_CLASS class part of a window, if it has one.
std::optional<std::string> window_class(Display* display, Window window);

// An invisible cursor: a 1 x 1 bitmap, cleared, as its picture and its mask.
Cursor blank_cursor(Display* display);

// True when the window exists (its attributes can be read).
bool window_exists(Display* display, Window window);

}  // namespace mirte::x11
