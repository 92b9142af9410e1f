#pragma once

// The X connection and the small helpers every part of the backend shares.

#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace mirte::x11 {

// Opens the display named by DISPLAY; on failure returns nullptr and fills `error`.
Display* open_display(platform::PlatformError& error);

// Closes a display open_display opened, and forgets what its traps left behind.
void close_display(Display* display);

// Makes X protocol errors outside an ErrorTrap non-fatal: a window that a host destroys can still be
// drawn on for a moment before its destruction is reported, and that must not end the process. Errors
// of that kind pass silently; others are reported on stderr.
void install_error_handler();

// Catches X protocol errors of the requests made between its construction and `check()`, instead of
// letting Xlib's default handler end the process; those of requests made after the last check, before its
// end, are dropped. Traps nest; only the innermost one standing when a request was made records its error.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to answer every request so far (unless none was made since the last check);
  // returns the first error code (0: none).
  int check();
  // The server's own words for an error code.
  std::string describe(int code) const;

 private:
  static int on_error(Display* display, XErrorEvent* event);

  Display* m_display;
  unsigned long m_first;        // the serial of the first request made under the trap
  unsigned long m_known_until;  // every error of a request before this serial is in
  int m_code = 0;
  ErrorTrap* m_outer;
  int (*m_old_handler)(Display*, XErrorEvent*);
};

// The WM_CLASS class part of a window, if it has one.
std::optional<std::string> window_class(Display* display, Window window);

// An invisible cursor: a 1 x 1 bitmap, cleared, as its picture and its mask.
Cursor blank_cursor(Display* display);

// Sends `count` whole requests laid out in `bytes` (in the client's byte order) after those Xlib holds,
// counting them as Xlib counts its own, so that their errors and later replies keep their serials.
void send_requests(Display* display, const void* bytes, std::size_t size, std::size_t count);

// True when the window exists (its attributes can be read).
bool window_exists(Display* display, Window window);

}  // namespace mirte::x11
