#pragma once

// Keeps the X server's own screen saver from blanking over ours while we run, leaving monitor power
// management alone.

#include <X11/Xlib.h>

namespace mirte::x11 {

class ScreenSaverGuard {
 public:
  explicit ScreenSaverGuard(Display* display);
  ~ScreenSaverGuard() { restore(); }
  ScreenSaverGuard(const ScreenSaverGuard&) = delete;
  ScreenSaverGuard& operator=(const ScreenSaverGuard&) = delete;

  // Puts the user's settings back; safe to call more than once.
  void restore();

 private:
  Display* m_display;
  int m_timeout = 0, m_interval = 0, m_blanking = 0, m_exposures = 0;
  bool m_active = false;
};

}  // namespace mirte::x11
