#include "platform/x11/connection.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Last: it defines min and max as macros. For requests sent as Xlib sends them (blank_cursor,
// send_requests).
#include <X11/Xlibint.h>

namespace mirte::x11 {
namespace {

// Xlib's error handler is process-wide and takes no user data, so the innermost trap has to be
// reachable from it. The backend runs on one thread; thread_local keeps other threads apart.
thread_local ErrorTrap* current_trap = nullptr;

// Requests made under a trap after its last check, whose errors the trap would have caught had it waited
// for the server at its end: they are dropped whenever they come, as the trap would have dropped them.
struct QuietRequests {
  Display* display;
  unsigned long first, end;  // serials first..end-1
};
thread_local std::vector<QuietRequests> quiet_requests;

// `serial` is `from` or a later one (serials only grow; the difference keeps a wrap apart).
bool at_or_after(unsigned long serial, unsigned long from) {
  return static_cast<long>(serial - from) >= 0;
}

bool quiet(Display* display, unsigned long serial) {
  return std::any_of(quiet_requests.begin(), quiet_requests.end(), [&](const QuietRequests& r) {
    return r.display == display && at_or_after(serial, r.first) && !at_or_after(serial, r.end);
  });
}

// While errors may still come that a trap which has ended drops, this stands in front of the handler that
// was there before the traps.
thread_local XErrorHandler handler_behind_quiet = nullptr;
int drop_quiet(Display* display, XErrorEvent* event) {
  if (quiet(display, event->serial)) return 0;
  return handler_behind_quiet ? handler_behind_quiet(display, event) : 0;
}

int report_error(Display* display, XErrorEvent* event) {
  if (quiet(display, event->serial)) return 0;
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

void close_display(Display* display) {
  // A later connection may get the same address, its serials counting from the start again.
  std::erase_if(quiet_requests, [&](const QuietRequests& r) { return r.display == display; });
  XCloseDisplay(display);
}

Display* open_display(platform::PlatformError& error) {
  // Xlib sets up its keyboard extension as it connects, two round trips before the first picture, and
  // the saver reads key codes only. XKB_DISABLE is Xlib's own switch for it; it is taken back at once, so
  // that nothing started or connected later goes without the extension.
  const bool keyboard_switch_set = std::getenv("XKB_DISABLE") != nullptr;
  if (!keyboard_switch_set) setenv("XKB_DISABLE", "1", 0);
  Display* display = XOpenDisplay(nullptr);
  if (!keyboard_switch_set) unsetenv("XKB_DISABLE");
  if (!display) {
    const char* name = XDisplayName(nullptr);
    error = {"X11", 0, std::string("cannot open display \"") + (name ? name : "") + "\""};
  }
  return display;
}

// No round trip at the start: an error is the trap's by its request's serial, and one of an earlier request
// goes where it went before the trap.
ErrorTrap::ErrorTrap(Display* display)
    : m_display(display), m_first(NextRequest(display)), m_known_until(m_first), m_outer(current_trap) {
  current_trap = this;
  m_old_handler = XSetErrorHandler(&ErrorTrap::on_error);
}

ErrorTrap::~ErrorTrap() {
  // Requests since the last check: their errors, come when they may, are dropped, as the trap would drop
  // them, without waiting for the server here.
  if (NextRequest(m_display) != m_known_until) {
    const unsigned long processed = LastKnownRequestProcessed(m_display);
    std::erase_if(quiet_requests, [&](const QuietRequests& r) {
      return r.display == m_display && at_or_after(processed, r.end);
    });
    quiet_requests.push_back({m_display, m_known_until, NextRequest(m_display)});
  }
  if (!m_outer && !quiet_requests.empty()) {
    if (m_old_handler != &drop_quiet) handler_behind_quiet = m_old_handler;
    XSetErrorHandler(&drop_quiet);
  } else {
    XSetErrorHandler(m_old_handler);
  }
  current_trap = m_outer;
}

int ErrorTrap::check() {
  if (NextRequest(m_display) != m_known_until) {
    XSync(m_display, False);
    m_known_until = NextRequest(m_display);
  }
  return m_code;
}

std::string ErrorTrap::describe(int code) const {
  char text[256] = {};
  XGetErrorText(m_display, code, text, sizeof text);
  return text;
}

int ErrorTrap::on_error(Display* display, XErrorEvent* event) {
  if (quiet(display, event->serial)) return 0;
  // The innermost trap standing when the request was made; an error of a request made before every trap
  // goes to the handler they replaced.
  for (ErrorTrap* trap = current_trap; trap; trap = trap->m_outer) {
    if (trap->m_display == display && at_or_after(event->serial, trap->m_first)) {
      if (trap->m_code == 0) trap->m_code = event->error_code;
      return 0;
    }
    if (!trap->m_outer) return trap->m_old_handler ? trap->m_old_handler(display, event) : 0;
  }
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

// The requests XCreatePixmap and XCreatePixmapCursor send, without their calls into the cursor theme
// library: that library is loaded for them, reads the resource files and asks the server for XRender,
// and would put a themed cursor in place of ours.
Cursor blank_cursor(Display* display) {
  Display* const dpy = display;  // the name Xlib's request macros use
  LockDisplay(display);
  const Pixmap blank = XAllocID(display);  // under the lock, as Xlib takes ids
  xCreatePixmapReq* pixmap_request = nullptr;
  GetReq(CreatePixmap, pixmap_request);
  pixmap_request->depth = 1;
  pixmap_request->pid = static_cast<CARD32>(blank);
  pixmap_request->drawable = static_cast<CARD32>(DefaultRootWindow(display));
  pixmap_request->width = 1;
  pixmap_request->height = 1;
  UnlockDisplay(display);
  SyncHandle();

  // A new pixmap's contents are undefined: the server clears it (foreground 0).
  const GC clear = XCreateGC(display, blank, 0, nullptr);
  XFillRectangle(display, blank, clear, 0, 0, 1, 1);
  XFreeGC(display, clear);

  LockDisplay(display);
  const Cursor cursor = XAllocID(display);
  xCreateCursorReq* cursor_request = nullptr;
  GetReq(CreateCursor, cursor_request);
  cursor_request->cid = static_cast<CARD32>(cursor);
  cursor_request->source = static_cast<CARD32>(blank);
  cursor_request->mask = static_cast<CARD32>(blank);
  cursor_request->foreRed = cursor_request->foreGreen = cursor_request->foreBlue = 0;
  cursor_request->backRed = cursor_request->backGreen = cursor_request->backBlue = 0;
  cursor_request->x = 0;
  cursor_request->y = 0;
  UnlockDisplay(display);
  SyncHandle();
  XFreePixmap(display, blank);
  return cursor;
}

void send_requests(Display* display, const void* bytes, std::size_t size, std::size_t count) {
  if (size == 0) return;
  Display* const dpy = display;  // the name Xlib's request macros use
  LockDisplay(display);
  for (std::size_t i = 0; i < count; ++i) X_DPY_REQUEST_INCREMENT(display);
  _XSend(display, static_cast<const char*>(bytes), static_cast<long>(size));
  UnlockDisplay(display);
  SyncHandle();
}

bool window_exists(Display* display, Window window) {
  if (window == 0) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  return trap.check() == 0 && ok != 0;
}

}  // namespace mirte::x11
