#pragma once

// What the portable code needs of a platform, and nothing more. Backends (x11/, wayland/, win32/, headless/)
// turn native events into the small Event below and hand it to the sink of the window it concerns;
// only portable code decides what an event means.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/bitmap.h"

namespace mirte::platform {

// A native window: an X window id, an HWND, or a headless number. 0 is no window.
using WindowHandle = std::uintptr_t;

enum class EventType {
  key_down,       // code: the backend's key code
  mouse_down,     // code: button; x, y: client position
  mouse_move,     // x, y: client position
  close_request,  // the window manager, a host or a termination signal asks the window to close
  paint,          // part of the window must be drawn again
  resize,         // x, y: the new client width and height
  host_gone,      // the window we draw into, or our parent, was destroyed
};

struct Event {
  EventType type = EventType::paint;
  WindowHandle window = 0;
  std::int32_t x = 0, y = 0;
  std::uint32_t code = 0;
};

// A window's portable logic. Returns false to leave the event to the platform's default handling.
class EventSink {
 public:
  virtual bool on_event(const Event& event) = 0;

 protected:
  ~EventSink() = default;
};

// Where a window goes.
enum class Placement {
  // Our own window over the whole screen (every monitor): borderless, above all others, input taken.
  cover_screen,
  // A window a saver host lends us (`host`): we draw into it and read its input, but it stays the
  // host's (never moved, resized or destroyed by us).
  adopt_window,
  // The desktop's own window, as a host that starts us with "root" means it: the window the host
  // names in its environment where it does, else the (virtual) root. The backend resolves which.
  adopt_root,
  // Our own window inside `host` (a child window), or a top-level window when `host` is 0.
  child,
};

// What a start runs as, for the single-instance rule: one saver where it shows, one preview.
enum class InstanceRole { saver, preview };

// The window class of a role's window: hosts and window systems that look windows up by class know
// our windows by these.
constexpr std::string_view window_class(InstanceRole role) {
  return role == InstanceRole::saver ? "TSCRForm" : "TPrev";
}

// What kind of window to create.
struct WindowSpec {
  std::string class_name;  // window_class() of the window's role, or a name of the backend's own
  std::string caption;
  Placement placement = Placement::child;
  WindowHandle host = 0;  // the parent (child) or the lent window (adopt_window)
};

// A failure the platform reports, as fields: which backend, the system's code (0 when it gave none)
// and the system's own description of it.
struct PlatformError {
  std::string backend;  // "X11", "Wayland", "Win32", "headless"; empty for a failure of no backend
  std::uint32_t code = 0;
  std::string description;
  // What the backend says instead when its system gave no code or no text; empty: the code and the
  // description are shown as they are, whatever they hold.
  std::string unexplained = {};

  // "X11: window 0x7fffff does not exist": for a line on stderr.
  std::string message() const { return backend.empty() ? description : backend + ": " + description; }
};

// Where a window's frames are composed and from where they are shown. Every picture that reaches the
// screen is a whole frame: a present shows all its areas at once, never some of them before the rest.
class Surface {
 public:
  virtual ~Surface() = default;
  // The pixels to compose the next frame in, holding the frame presented age() frames ago (black before
  // the first). The view is good until the next present or the surface's end: take it again for every frame.
  virtual gfx::View pixels() = 0;
  // Shows the listed areas of the pixels, which are the only ones that changed since the last present;
  // empty: all of them. Past kMostAreasShownApart the display is sent the whole frame.
  virtual void present(std::span<const gfx::Rect> changed) = 0;
  // How many frames ago the pixels pixels() hands out were last composed in: 1, the previous frame (a
  // surface with one buffer); more, for a buffer the display held while others were drawn; 0, black (a new
  // buffer). Ask after pixels(), which may pick another buffer.
  virtual std::int32_t age() const { return 1; }
  // Draws rows top .. top + band.height() - 1 of a frame into `band` (the frame's width, black).
  using RowPainter = std::function<void(gfx::View band, std::int32_t top)>;
  // The one optional way to show a first frame: the surface shows the frame `paint` draws band after band
  // from a small buffer, all at once, before its pixels are first taken. That spares the first picture a
  // whole frame of new memory, which the system has to hand out page by page. False, with `paint` never
  // called, where the surface has no such way or has shown a frame already.
  virtual bool present_first(const RowPainter& paint) {
    (void)paint;
    return false;
  }
};

// Past this many changed areas a frame is shown whole: one large copy costs the display less than many
// small ones.
inline constexpr std::size_t kMostAreasShownApart = 64;

class Platform {
 public:
  virtual ~Platform() = default;

  // The whole screen in pixels: every monitor together, from its top-left corner.
  virtual gfx::Rect screen_rect() = 0;
  // Milliseconds from an arbitrary start, wrapping at 2^32 like the Windows tick count.
  virtual std::uint32_t tick_count() = 0;

  // True when an instance in `role` already runs where this platform shows windows, in any process:
  // each backend knows it its own way (a window of the role's class, a lock).
  virtual bool instance_running(InstanceRole role) = 0;
  // A modal message box with the stop icon; returns when the user dismisses it.
  virtual void show_error_box(std::string_view title, std::string_view text) = 0;

  // Creates a window, not yet shown, whose events go to `sink` from this call on: a platform may
  // deliver some (size, paint) while the window is being created or shown, before any
  // dispatch. `sink` may be null (the window's events are dropped) and must outlive the window. On
  // failure returns nothing and fills `error`.
  virtual std::optional<WindowHandle> create_window(const WindowSpec& window_spec, EventSink* sink,
                                                    PlatformError& error) = 0;
  virtual void show_window(WindowHandle window, bool show) = 0;
  // Outer edges in screen coordinates; nothing for a handle that names no window.
  virtual std::optional<gfx::Rect> window_rect(WindowHandle window) = 0;
  // The drawing area of one of our windows, from (0, 0): the whole screen for a covering window, the
  // host's size for an adopted one. Empty for a handle that is not ours.
  virtual gfx::Rect client_rect(WindowHandle window) = 0;
  // The whole-number scale the system asks of the window's pixels: 2 where it draws everything twice as
  // large. A change of it reaches the window's sink as a resize. 1 where the system has no such setting.
  virtual std::int32_t window_scale(WindowHandle window) {
    (void)window;
    return 1;
  }
  // Moves and sizes a window; a child window's coordinates are its parent's client coordinates.
  virtual void set_window_bounds(WindowHandle window, const gfx::Rect& bounds) = 0;
  virtual void destroy_window(WindowHandle window) = 0;

  // The window's surface, width x height and black: made by the first call; each later call makes it
  // black again, at the size it asks. It belongs to the window and ends with it. Null for a handle that is
  // not one of our windows.
  virtual Surface* surface(WindowHandle window, std::int32_t width, std::int32_t height) = 0;
  // What the screen shows where `window` will be, before it is shown, into `into` from (0, 0), as
  // many pixels as it holds: for an adopted window the host's own screenshot when it left one.
  virtual bool capture_screen(WindowHandle window, gfx::Bitmap& into) = 0;
  // Raises (true) or lowers (false) the cursor display count; the cursor shows while it is >= 0.
  virtual void show_cursor(bool show) = 0;

  // Hands every waiting event to the sink of its window and returns when none is left.
  virtual void dispatch_events() = 0;
  // Blocks until an event is waiting or `timeout_ms` has passed; never spins.
  virtual void wait_for_event(std::uint32_t timeout_ms) = 0;
};

}  // namespace mirte::platform
