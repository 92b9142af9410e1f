#include "platform/x11/screen_saver_guard.h"

namespace mirte::x11 {

// With blanking not preferred and exposures not allowed the server has no way to save the screen,
// so it leaves it as it is; the timeout stays, and so does every power-management setting, which
// the server keeps apart. This is the X counterpart of refusing the system's screen-saver command.
ScreenSaverGuard::ScreenSaverGuard(Display* display) : m_display(display) {
  XGetScreenSaver(display, &m_timeout, &m_interval, &m_blanking, &m_exposures);
  XSetScreenSaver(display, m_timeout, m_interval, DontPreferBlanking, DontAllowExposures);
  XFlush(display);
  m_active = true;
}

void ScreenSaverGuard::restore() {
  if (!m_active) return;
  m_active = false;
  XSetScreenSaver(m_display, m_timeout, m_interval, m_blanking, m_exposures);
  XFlush(m_display);
}

}  // namespace mirte::x11
