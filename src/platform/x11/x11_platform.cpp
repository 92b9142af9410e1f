#include "platform/x11/x11_platform.h"

#include <unistd.h>

#include "platform/x11/capture.h"
#include "platform/x11/connection.h"
#include "platform/x11/error_box.h"
#include "platform/x11/window_lookup.h"

namespace mirte::x11 {

std::unique_ptr<X11Platform> X11Platform::open(platform::PlatformError& error) {
  Display* display = open_display(error);
  if (!display) return nullptr;
  return std::unique_ptr<X11Platform>(new X11Platform(display));
}

X11Platform::X11Platform(Display* display)
    : m_display(display),
      m_start(std::chrono::steady_clock::now()),
      m_wm_protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_wm_delete(XInternAtom(display, "WM_DELETE_WINDOW", False)) {
  install_error_handler();
}

X11Platform::~X11Platform() {
  while (!m_windows.empty()) destroy_window(m_windows.begin()->first);
  m_guard.reset();
  if (m_invisible != None) XFreeCursor(m_display, m_invisible);
  XCloseDisplay(m_display);
}

// The root's size, which spans every monitor: read now, since the display's cached size does not follow
// screen changes.
gfx::Rect X11Platform::screen_rect() {
  XWindowAttributes root{};
  XGetWindowAttributes(m_display, DefaultRootWindow(m_display), &root);
  return {0, 0, root.width, root.height};
}

std::uint32_t X11Platform::tick_count() {
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Another instance is known by its window: a top-level window of the role's class on this display.
bool X11Platform::instance_running(platform::InstanceRole role) {
  return x11::find_top_level_window(m_display, platform::window_class(role));
}

void X11Platform::show_error_box(std::string_view title, std::string_view text) {
  x11::show_error_box(m_display, title, text);
}

platform::Surface* X11Platform::surface(platform::WindowHandle window, std::int32_t width,
                                        std::int32_t height) {
  auto found = m_windows.find(static_cast<Window>(window));
  if (found == m_windows.end()) return nullptr;
  WindowState& state = found->second;
  if (!state.surface) state.surface = std::make_unique<WindowSurface>(m_display, found->first);
  state.surface->resize(width, height);
  return state.surface.get();
}

bool X11Platform::uses_shm(platform::WindowHandle window) const {
  auto found = m_windows.find(static_cast<Window>(window));
  return found != m_windows.end() && found->second.surface && found->second.surface->uses_shm();
}

// For a host's window, the screenshot the host left when it left one; otherwise what the root shows now.
// The saver calls this before its own window maps, so the snapshot never holds the saver.
bool X11Platform::capture_screen(platform::WindowHandle window, gfx::Bitmap& into) {
  const auto found = m_windows.find(static_cast<Window>(window));
  if (found != m_windows.end() && !found->second.own) {
    if (const Pixmap shot = host_screenshot(m_display, found->first); shot != None) {
      if (capture_drawable(m_display, shot, into)) return true;
    }
  }
  return capture_drawable(m_display, DefaultRootWindow(m_display), into);
}

void X11Platform::show_cursor(bool show) {
  m_cursor_count += show ? 1 : -1;
  apply_cursor();
}

}  // namespace mirte::x11
