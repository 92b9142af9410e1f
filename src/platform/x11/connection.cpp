#include "platform/x11/connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <cstdint>

#include <cstdio>

namespace mirte::x11 {
namespace {

// The innermost trap standing: Xlib's error handler is process-wide and takes no user data, so this is
// how it finds the trap. The backend runs on one thread.
ErrorTrap* current_trap = nullptr;

int report_error(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "X11: %s (request %d.%d)\n", text, event->request_code, event->minor_code);
  return 0;
}

}  // namespace

void install_error_handler() {
  XSetErrorHandler(&report_error);
}

Display* open_display(platform::PlatformError& error) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = XDisplayName(nullptr);
    error = {"X11", 0, std::string("cannot open display \"") + (name ? name : "") + "\""};
  }
  return display;
}

// The errors of requests before the trap go where they went before it; the sync makes sure they are in.
ErrorTrap::ErrorTrap(Display* display) : m_display(display), m_outer(current_trap) {
  XSync(m_display, False);
  current_trap = this;
  m_old_handler = XSetErrorHandler(&ErrorTrap::on_error);
}

ErrorTrap::~ErrorTrap() {
  XSync(m_display, False);
  XSetErrorHandler(m_old_handler);
  current_trap = m_outer;
}

int ErrorTrap::check() {
  XSync(m_display, False);
  return m_code;
}

std::string ErrorTrap::describe(int code) const {
  char text[256] = {};
  XGetErrorText(m_display, code, text, sizeof text);
  return text;
}

int ErrorTrap::on_error(Display*, XErrorEvent* event) {
  if (current_trap && current_trap->m_code == 0) current_trap->m_code = event->error_code;
  return 0;
}

std::optional<std::string> window_class(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return std::nullopt;
  std::optional<std::string> result;
  if (hint.res_class) result = hint.res_class;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return result;
}

// Made through XCB on Xlib's connection: Xlib's own cursor calls load the cursor theme library, which
// reads the theme's files at every start before the first picture, and may put a themed cursor in
// place of ours.
Cursor blank_cursor(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_pixmap_t blank = xcb_generate_id(connection);
  xcb_create_pixmap(connection, 1, blank, static_cast<xcb_drawable_t>(DefaultRootWindow(display)), 1, 1);
  // A new pixmap's contents are undefined: cleared with a fill of foreground 0.
  const xcb_gcontext_t clear = xcb_generate_id(connection);
  const std::uint32_t black = 0;
  xcb_create_gc(connection, clear, blank, XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t all{0, 0, 1, 1};
  xcb_poly_fill_rectangle(connection, blank, clear, 1, &all);
  xcb_free_gc(connection, clear);
  const xcb_cursor_t cursor = xcb_generate_id(connection);
  xcb_create_cursor(connection, cursor, blank, blank, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(connection, blank);
  xcb_flush(connection);
  return static_cast<Cursor>(cursor);
}

bool window_exists(Display* display, Window window) {
  if (window == 0) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  return trap.check() == 0 && ok != 0;
}

}  // namespace mirte::x11
