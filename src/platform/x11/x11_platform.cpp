#include "platform/x11/x11_platform.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/dpi_scale.h"
#include "platform/x11/capture.h"
#include "platform/x11/connection.h"
#include "platform/x11/dialog_loader.h"
#include "platform/x11/window_lookup.h"

namespace mirte::x11 {

std::unique_ptr<X11Platform> X11Platform::open(platform::PlatformError& error) {
  Display* display = open_display(error);
  if (!display) return nullptr;
  return std::unique_ptr<X11Platform>(new X11Platform(display));
}

X11Platform::X11Platform(Display* display) : m_display(display), m_start(std::chrono::steady_clock::now()) {
  char* names[] = {const_cast<char*>("WM_PROTOCOLS"),     const_cast<char*>("WM_DELETE_WINDOW"),
                   const_cast<char*>("RESOURCE_MANAGER"), const_cast<char*>("_MOTIF_WM_HINTS"),
                   const_cast<char*>("_NET_WM_STATE"),    const_cast<char*>("_NET_WM_STATE_ABOVE"),
                   const_cast<char*>("WM_STATE")};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display, names, static_cast<int>(std::size(names)), False, atoms);
  m_wm_protocols = atoms[0];
  m_wm_delete = atoms[1];
  m_resource_manager = atoms[2];
  m_motif_hints = atoms[3];
  m_net_wm_state = atoms[4];
  m_net_wm_state_above = atoms[5];
  m_wm_state = atoms[6];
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

std::int32_t X11Platform::window_scale(platform::WindowHandle window) {
  (void)window;  // one resource for the whole display
  // The root's RESOURCE_MANAGER property, not the copy Xlib took at connection: xrdb may have changed it.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_resource_manager, 0, 1 << 20, False,
                         XA_STRING, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    m_resource_scale = 1;
    return 1;
  }
  std::int32_t scale = 1;
  XrmInitialize();
  if (XrmDatabase database = XrmGetStringDatabase(reinterpret_cast<const char*>(data))) {
    char* value_type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &value_type, &value) && value.addr != nullptr)
      scale = platform::scale_for_dpi(std::strtod(value.addr, nullptr));
    XrmDestroyDatabase(database);
  }
  XFree(data);
  m_resource_scale = scale;
  return scale;
}

// The resources changed (xrdb, a desktop's settings daemon): when the scale they give changed too,
// every window hears of it the way it hears of a new size.
void X11Platform::resources_changed() {
  const std::optional<std::int32_t> before = m_resource_scale;
  if (window_scale(0) == before) return;
  std::vector<std::pair<Window, platform::Event>> resizes;
  for (const auto& [window, state] : m_windows)
    resizes.push_back({window, {platform::EventType::resize, window, state.width, state.height, 0}});
  // A sink may end its window's life: deliver looks each window up again.
  for (const auto& [window, event] : resizes) deliver(window, event);
}

std::uint32_t X11Platform::tick_count() {
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Another instance is known by its window: a top-level window of the role's class on this display.
bool X11Platform::instance_running(platform::InstanceRole role) {
  return x11::find_top_level_window(m_display, platform::window_class(role), m_wm_state);
}

void X11Platform::show_error_box(std::string_view title, std::string_view text) {
  show_module_error_box(m_display, title, text);
}

platform::Surface* X11Platform::surface(platform::WindowHandle window, std::int32_t width,
                                        std::int32_t height) {
  auto found = m_windows.find(static_cast<Window>(window));
  if (found == m_windows.end()) return nullptr;
  WindowState& state = found->second;
  if (!state.surface)
    state.surface = std::make_unique<WindowSurface>(m_display, found->first, state.visual, state.depth);
  state.surface->resize(width, height);
  return state.surface.get();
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
