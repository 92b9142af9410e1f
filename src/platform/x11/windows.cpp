// Windows of the X11 platform: the saver's full-screen window or a host's, and the preview's.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/window_id.h"
#include "platform/x11/connection.h"
#include "platform/x11/window_lookup.h"
#include "platform/x11/x11_platform.h"

namespace mirte::x11 {
namespace {

std::string hex_id(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

void set_class_and_name(Display* display, Window window, const platform::WindowSpec& window_spec) {
  std::string instance = "mirte";
  XClassHint hint{instance.data(), const_cast<char*>(window_spec.class_name.c_str())};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, window_spec.caption.c_str());
}

// Asks a window manager for no frame, the way most toolkits do (`motif`: _MOTIF_WM_HINTS).
void ask_for_no_frame(Display* display, Window window, Atom motif) {
  struct {
    unsigned long flags, functions, decorations;
    long input_mode;
    unsigned long status;
  } hints{2, 0, 0, 0, 0};  // flags: decorations given; decorations: none
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), 5);
}

}  // namespace

std::optional<platform::WindowHandle> X11Platform::create_window(const platform::WindowSpec& window_spec,
                                                                 platform::EventSink* sink,
                                                                 platform::PlatformError& error) {
  std::optional<platform::WindowHandle> window;
  switch (window_spec.placement) {
    case platform::Placement::adopt_window:
      window = adopt_window(static_cast<Window>(window_spec.host), error);
      break;
    case platform::Placement::adopt_root:
      window = adopt_window(root_to_adopt(), error);
      break;
    case platform::Placement::cover_screen:
    case platform::Placement::child:
      window = create_own_window(window_spec, error);
      break;
  }
  if (!window) return std::nullopt;
  m_windows[static_cast<Window>(*window)].sink = sink;
  select_root_input();
  // Only with a window to close do the signals go through the wait; before that (and in the error
  // box after a failure) they keep their default action and end the process at once.
  m_signals.watch();  // from the first window on, SIGTERM and SIGINT wake the wait
  return window;
}

// What a saver host that starts us with "-root" means: the window it names in XSCREENSAVER_WINDOW
// (xscreensaver, xsecurelock), else the virtual root some desktops draw on, else the root. A value
// that is no window id is taken as unset.
Window X11Platform::root_to_adopt() {
  if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
    if (const auto id = parse_window_id(named)) return static_cast<Window>(*id);
  }
  return virtual_root(m_display);
}

// Draws into a window a saver host lends: only key presses and structure changes are selected, and
// button presses when no other client has claimed them (only one may).
std::optional<platform::WindowHandle> X11Platform::adopt_window(Window host, platform::PlatformError& error) {
  ErrorTrap trap(m_display);
  XWindowAttributes attributes{};
  if (host == 0 || !XGetWindowAttributes(m_display, host, &attributes) || trap.check() != 0) {
    error = {"X11", BadWindow, "window " + hex_id(host) + " does not exist"};
    return std::nullopt;
  }
  long mask = KeyPressMask | StructureNotifyMask;
  XSelectInput(m_display, host, mask);
  if ((attributes.all_event_masks & ButtonPressMask) == 0) {
    ErrorTrap button_trap(m_display);
    XSelectInput(m_display, host, mask | ButtonPressMask);
    if (button_trap.check() != 0) XSelectInput(m_display, host, mask);
  }
  WindowState& state = m_windows[host];
  state.own = false;
  state.width = attributes.width;
  state.height = attributes.height;
  state.visual = attributes.visual;
  state.depth = attributes.depth;
  XWindowAttributes selected{};
  if (XGetWindowAttributes(m_display, host, &selected)) state.selected = selected.your_event_mask;
  return host;
}

std::optional<platform::WindowHandle> X11Platform::create_own_window(const platform::WindowSpec& window_spec,
                                                                     platform::PlatformError& error) {
  const Window root = DefaultRootWindow(m_display);
  Window parent = root;
  int width = DisplayWidth(m_display, DefaultScreen(m_display));
  int height = DisplayHeight(m_display, DefaultScreen(m_display));
  // The window takes its parent's visual and depth (CopyFromParent).
  Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
  int depth = DefaultDepth(m_display, DefaultScreen(m_display));
  const bool covers_screen = window_spec.placement == platform::Placement::cover_screen;
  if (!covers_screen && window_spec.host != 0) {
    // A child of another process's window, sized to fill it like a maximised child.
    parent = static_cast<Window>(window_spec.host);
    ErrorTrap trap(m_display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, parent, &attributes) || trap.check() != 0) {
      error = {"X11", BadWindow, "window " + hex_id(parent) + " does not exist"};
      return std::nullopt;
    }
    width = attributes.width;
    height = attributes.height;
    visual = attributes.visual;
    depth = attributes.depth;
  }

  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(m_display, DefaultScreen(m_display));
  attributes.border_pixel = attributes.background_pixel;
  attributes.override_redirect = covers_screen ? True : False;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  if (covers_screen) attributes.event_mask |= KeyPressMask | ButtonPressMask | PointerMotionMask;
  ErrorTrap trap(m_display);
  const Window window =
      XCreateWindow(m_display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
  if (const int code = trap.check(); code != 0 || window == 0) {
    error = {"X11", static_cast<std::uint32_t>(code), "cannot create a window: " + trap.describe(code)};
    return std::nullopt;
  }
  set_class_and_name(m_display, window, window_spec);
  if (parent == root) {
    ask_for_no_frame(m_display, window, m_motif_hints);
    XSetWMProtocols(m_display, window, &m_wm_delete, 1);
    XChangeProperty(m_display, window, m_net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&m_net_wm_state_above), 1);
  } else {
    // Our window dies with the host's; watching the host tells us even before that.
    XSelectInput(m_display, parent, StructureNotifyMask);
  }
  WindowState& state = m_windows[window];
  state.own = true;
  state.covers_screen = covers_screen;
  state.watched_parent = parent == root ? 0 : parent;
  state.width = width;
  state.height = height;
  state.visual = visual;
  state.depth = depth;
  apply_cursor();
  XFlush(m_display);
  return window;
}

void X11Platform::show_window(platform::WindowHandle handle, bool show) {
  const Window window = static_cast<Window>(handle);
  auto found = m_windows.find(window);
  if (found == m_windows.end()) {
    // Someone else's window (a preview host): show or hide it as asked, if it exists at all.
    if (!window_exists(m_display, window)) return;
    show ? XMapWindow(m_display, window) : XUnmapWindow(m_display, window);
    XFlush(m_display);
    return;
  }
  WindowState& state = found->second;
  if (!state.own) return;
  if (!show) {
    state.grab_due = false;  // no grab of a window not shown
    XUnmapWindow(m_display, window);
    XFlush(m_display);
    return;
  }
  XMapRaised(m_display, window);
  // The grab's answer waits for the server to have mapped the window and painted it black; the first
  // frame is made meanwhile, and the grab follows it.
  if (state.covers_screen) state.grab_due = true;
  XFlush(m_display);
}

// The grabs of mapped windows, once their first frame is presented, or `now` (the program waits for
// something, so no frame is being made).
void X11Platform::grab_when_shown(bool now) {
  for (auto& [window, state] : m_windows) {
    if (!state.grab_due || !(now || (state.surface && state.surface->shown()))) continue;
    state.grab_due = false;
    // The server's blanking is kept off from here on, with the grab: asking for its settings is a round
    // trip the first picture need not wait for.
    if (state.covers_screen && !m_guard) m_guard = std::make_unique<ScreenSaverGuard>(m_display);
    grab_input(window, state);
    // The window now lies under the pointer where it rests: that is the pointer's first position, as a
    // window that appears under the cursor learns it on Windows.
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(m_display, window, &root, &child, &root_x, &root_y, &x, &y, &buttons))
      state.pointer_arrival = std::pair{x, y};
  }
}

// Takes the keyboard and pointer the way a screen locker does: another client may hold them for a
// moment (a menu, a drag), so try for about a second before going on without.
void X11Platform::grab_input(Window window, WindowState& state) {
  XSync(m_display, False);
  bool keyboard = false, pointer = false;
  for (int attempt = 0; attempt < 50 && !(keyboard && pointer); ++attempt) {
    if (attempt) usleep(20'000);
    if (!keyboard) {
      keyboard =
          XGrabKeyboard(m_display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
    if (!pointer) {
      pointer = XGrabPointer(m_display, window, False, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, None, m_cursor_count < 0 ? m_invisible : None,
                             CurrentTime) == GrabSuccess;
    }
  }
  if (!keyboard) std::fprintf(stderr, "X11: could not grab the keyboard\n");
  if (!pointer) std::fprintf(stderr, "X11: could not grab the pointer\n");
  if (keyboard) XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
  state.grabbed = keyboard || pointer;
}

std::optional<gfx::Rect> X11Platform::window_rect(platform::WindowHandle handle) {
  const Window window = static_cast<Window>(handle);
  if (window == 0) return std::nullopt;
  ErrorTrap trap(m_display);
  XWindowAttributes attributes{};
  Window child = 0;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(m_display, window, &attributes) ||
      !XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child) ||
      trap.check() != 0) {
    return std::nullopt;
  }
  const int border = attributes.border_width;
  return gfx::Rect{x - border, y - border, x + attributes.width + border, y + attributes.height + border};
}

// The size X last reported for one of our windows, or for a host's window we draw into.
gfx::Rect X11Platform::client_rect(platform::WindowHandle handle) {
  const auto found = m_windows.find(static_cast<Window>(handle));
  if (found == m_windows.end()) return {};
  return {0, 0, found->second.width, found->second.height};
}

// X has no window of zero width or height, so a size below 1 becomes 1.
void X11Platform::set_window_bounds(platform::WindowHandle handle, const gfx::Rect& bounds) {
  const Window window = static_cast<Window>(handle);
  auto found = m_windows.find(window);
  if (found == m_windows.end() || !found->second.own) return;
  const int width = bounds.width() < 1 ? 1 : bounds.width();
  const int height = bounds.height() < 1 ? 1 : bounds.height();
  XMoveResizeWindow(m_display, window, bounds.left, bounds.top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // The recorded size follows when the server confirms it, which also reports the resize.
  if (found->second.surface) found->second.surface->invalidate();
  XFlush(m_display);
}

void X11Platform::destroy_window(platform::WindowHandle handle) {
  const Window window = static_cast<Window>(handle);
  auto found = m_windows.find(window);
  if (found == m_windows.end()) return;
  WindowState& state = found->second;
  state.surface.reset();
  // The window may be gone already (its host destroyed it); that is no error here.
  ErrorTrap trap(m_display);
  if (state.grabbed) {
    XUngrabKeyboard(m_display, CurrentTime);
    XUngrabPointer(m_display, CurrentTime);
  }
  if (state.watched_parent) XSelectInput(m_display, state.watched_parent, NoEventMask);
  if (state.own) {
    XDestroyWindow(m_display, window);
  } else {
    XSelectInput(m_display, window, NoEventMask);
  }
  const bool was_saver = state.covers_screen;
  m_windows.erase(found);
  select_root_input();
  if (was_saver && m_guard) m_guard->restore();
  trap.check();
}

// What we hear from the root: its size while a window covers the screen (monitors may come and go), its
// properties while any window is open (the resources, which carry the scale), and what a lent root needs.
void X11Platform::select_root_input() {
  const Window root = DefaultRootWindow(m_display);
  long mask = m_windows.empty() ? NoEventMask : PropertyChangeMask;
  for (const auto& [window, state] : m_windows) {
    if (state.covers_screen) mask |= StructureNotifyMask;
    if (window == root && !state.own) mask |= state.selected;
  }
  XSelectInput(m_display, root, mask);
}

// Applies the cursor display count to our own windows: hidden below 0, as on the other platform.
void X11Platform::apply_cursor() {
  if (m_cursor_count < 0 && m_invisible == None) {
    // A bitmap the server clears, not one put from ours, made without the cursor theme library (Xlib
    // would hand the bitmap to it, which then reads the icon themes on disk for a cursor in its place).
    m_invisible = blank_cursor(m_display);
  }
  for (auto& [window, state] : m_windows) {
    if (!state.own) continue;  // a host's window keeps its own cursor
    if (m_cursor_count < 0) {
      XDefineCursor(m_display, window, m_invisible);
    } else {
      XUndefineCursor(m_display, window);
    }
    if (state.grabbed) {
      XChangeActivePointerGrab(m_display, ButtonPressMask | PointerMotionMask,
                               m_cursor_count < 0 ? m_invisible : None, CurrentTime);
    }
  }
  XFlush(m_display);
}

}  // namespace mirte::x11
