#pragma once

// What the portable code needs of a platform, and nothing more. Backends (x11/, headless/, later
// win32/) turn native events into the small Event below; only portable code decides what they mean.

#include <cstdint>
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
  close_request,  // the window manager or host asks the window to close
  paint,          // part of the window must be drawn again
  resize,         // x, y: the new client width and height
  activate,       // the window became the active window
  sys_command,    // code: the system command value (Windows only)
  host_gone,      // the window we draw into, or our parent, was destroyed
};

struct Event {
  EventType type = EventType::paint;
  WindowHandle window = 0;
  std::int32_t x = 0, y = 0;
  std::uint32_t code = 0;
};

// A window's portable logic. Returns false to leave the event to the platform's default handling
// (only the system command cares).
class EventSink {
 public:
  virtual bool on_event(const Event& event) = 0;

 protected:
  ~EventSink() = default;
};

// What kind of window to create.
struct WindowSpec {
  std::string class_name;  // "TSCRForm", "TPrev": the name the single-instance lookups search for
  std::string caption;
  WindowHandle parent = 0;     // 0: top-level
  bool covers_screen = false;  // borderless, above all others, the whole screen, input grabbed
};

// A failure the platform reports; `message` starts with the backend's name.
struct PlatformError {
  std::uint32_t code = 0;
  std::string message;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The whole screen in pixels: every monitor together.
  virtual gfx::Rect screen_rect() = 0;
  // Milliseconds from an arbitrary start, wrapping at 2^32 like the Windows tick count.
  virtual std::uint32_t tick_count() = 0;

  // True when a top-level window of this class exists on the desktop, in any process, shown or not.
  virtual bool find_top_level_window(std::string_view class_name) = 0;
  // A modal message box with the stop icon; returns when the user dismisses it.
  virtual void show_error_box(std::string_view title, std::string_view text) = 0;

  // Creates a window, not yet shown. On failure returns nothing and fills `error`.
  virtual std::optional<WindowHandle> create_window(const WindowSpec& window_spec, PlatformError& error) = 0;
  virtual void show_window(WindowHandle window, bool show) = 0;
  // Outer edges in screen coordinates; nothing for a handle that names no window.
  virtual std::optional<gfx::Rect> window_rect(WindowHandle window) = 0;
  // Moves and sizes a window; a child window's coordinates are its parent's client coordinates.
  virtual void set_window_bounds(WindowHandle window, const gfx::Rect& bounds) = 0;
  virtual void destroy_window(WindowHandle window) = 0;

  // Shows `frame` on the window at (0, 0). `changed` lists the only areas that differ from the last
  // frame presented; empty means the whole frame.
  virtual void present(WindowHandle window, const gfx::Bitmap& frame, std::span<const gfx::Rect> changed) = 0;
  // A bitmap of width x height to compose the window's frames in before presenting them. A backend
  // may hand out memory the display reads directly, so presenting it copies nothing; such memory stays
  // valid until the next call for the window or the window's destruction. By default: a plain bitmap.
  virtual gfx::Bitmap frame_bitmap(WindowHandle window, std::int32_t width, std::int32_t height) {
    (void)window;
    return gfx::Bitmap(width, height);
  }
  // Copies the screen's top-left pixels into `into` at (0, 0), as many as it holds.
  virtual bool capture_screen(gfx::Bitmap& into) = 0;
  // Raises (true) or lowers (false) the cursor display count; the cursor shows while it is >= 0.
  virtual void show_cursor(bool show) = 0;
  // Housekeeping on activation: close the input-method status window, hide the taskbar entry.
  virtual void close_input_method_status(WindowHandle window) = 0;
  virtual void hide_application_window() = 0;

  // Hands every waiting event to `sink` and returns when none is left.
  virtual void dispatch_events(EventSink& sink) = 0;
  // Blocks until an event is waiting or `timeout_ms` has passed; never spins.
  virtual void wait_for_event(std::uint32_t timeout_ms) = 0;
};

}  // namespace mirte::platform
