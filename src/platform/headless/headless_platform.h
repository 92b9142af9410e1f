#pragma once

// A platform that keeps everything in memory, for tests, tools and benchmarks: a screen of a given size
// holding a desktop picture, a scripted millisecond clock that moves only when waited on (or when told),
// a scripted event queue whose events become available at given clock times and go to the sink of the
// window they name, events handed over synchronously while a window is created or shown (as Windows
// does), a surface per window whose own buffer is composed in and whose present copies into what the
// window shows (only the changed rectangles, so a wrong change list shows as wrong pixels), a log of the
// calls whose order start-up cares about, and counters of everything else.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mirte::headless {

// The portable interface's names this backend implements, said once.
using platform::Event;
using platform::EventSink;
using platform::EventType;
using platform::InstanceRole;
using platform::Placement;
using platform::Platform;
using platform::PlatformError;
using platform::Surface;
using platform::WindowHandle;
using platform::WindowSpec;

class HeadlessPlatform;

// A private buffer, as a backend without display memory to lend has.
class HeadlessSurface final : public Surface {
 public:
  HeadlessSurface(HeadlessPlatform& platform, WindowHandle window) : m_platform(platform), m_window(window) {}
  gfx::View pixels() override { return m_pixels; }
  void present(std::span<const gfx::Rect> changed) override;
  // Bands of an odd height, so that frames whose height is no multiple of it are drawn too.
  static constexpr std::int32_t kFirstBandRows = 7;
  bool present_first(const RowPainter& paint) override;
  // Black pixels for a width x height window.
  void resize(std::int32_t width, std::int32_t height) { m_pixels = gfx::Bitmap(width, height); }

 private:
  HeadlessPlatform& m_platform;
  WindowHandle m_window;
  gfx::Bitmap m_pixels;
  bool m_presented = false;
};

struct HeadlessWindow {
  WindowSpec window_spec;  // how it was asked for; for an adopted window, how its owner made it
  EventSink* sink = nullptr;
  bool adopted = false;         // lent to a saver (adopt_window) or the desktop's own window (adopt_root)
  gfx::Bitmap host_screenshot;  // what a saver host left of the screen for the saver; empty: none
  bool shown = false;
  bool destroyed = false;
  gfx::Rect bounds;
  gfx::Bitmap frame;       // what the window shows
  int presents = 0;        // calls of present
  int whole_presents = 0;  // of them, with no change list
  std::vector<gfx::Rect> last_changed;
  std::unique_ptr<HeadlessSurface> surface;
};

struct DispatchedEvent {
  std::uint64_t at = 0;  // clock time, milliseconds since the fake's start
  Event event;
  bool delivered = false;    // the window existed and had a sink
  bool handled = false;      // what the sink answered
  bool synchronous = false;  // handed over inside create_window or show_window, not by dispatch
};

struct ErrorBoxRecord {
  std::string title;
  std::string text;
};

class HeadlessPlatform : public Platform {
 public:
  // A screen of width x height (a black desktop) whose clock reads `clock_start` at first.
  HeadlessPlatform(std::int32_t width, std::int32_t height, std::uint32_t clock_start = 0);

  // --- Scripting ---
  // The event becomes available once the clock reaches `at` milliseconds after the fake's start.
  void post_at(std::uint64_t at, const Event& event);
  // The event becomes available `delay` milliseconds from now.
  void post_after(std::uint64_t delay, const Event& event) { post_at(m_elapsed + delay, event); }
  // Moves the clock on (as work would take time).
  void advance(std::uint64_t ms) { m_elapsed += ms; }
  // Every present moves the clock on by this much: a frame's work that takes time.
  void set_present_cost(std::uint64_t ms) { m_present_cost = ms; }
  // The desktop that capture_screen reads.
  gfx::Bitmap& desktop() { return m_desktop; }
  // The scale every window reports from now on (a change sends no event: post a resize for that).
  void set_scale(std::int32_t scale) { m_scale = scale; }
  // A top-level window of another process.
  void add_foreign_window(const std::string& class_name) { m_foreign_classes.push_back(class_name); }
  // A window of another process at a handle of the test's choosing, `bounds` on the screen: one a saver
  // host lends or names for the preview. Windows created later get other handles.
  void add_host_window(WindowHandle handle, const gfx::Rect& bounds);
  // The next create_window fails with this description.
  void fail_next_window(const std::string& description) { m_fail_description = description; }
  // Events of these types go to a window's sink inside create_window (or inside show_window(true)),
  // before it returns, in this order: resize carries the client size.
  void deliver_on_create(std::vector<EventType> types) { m_on_create = std::move(types); }
  void deliver_on_show(std::vector<EventType> types) { m_on_show = std::move(types); }

  // --- What happened ---
  std::uint64_t elapsed() const { return m_elapsed; }
  std::size_t pending_events() const { return m_queue.size(); }
  const std::vector<DispatchedEvent>& dispatched() const { return m_dispatched; }
  HeadlessWindow* window(WindowHandle handle);
  const std::map<WindowHandle, HeadlessWindow>& windows() const { return m_windows; }
  int cursor_count() const { return m_cursor_count; }
  int waits() const { return m_waits; }
  int dispatch_calls() const { return m_dispatch_calls; }
  int captures() const { return m_captures; }
  // The window each capture was taken for, in order.
  const std::vector<WindowHandle>& capture_windows() const { return m_capture_windows; }
  // Screen captures taken while one of this platform's windows was shown (and so would be in the picture).
  int captures_over_own_window() const { return m_captures_over_own_window; }
  const std::vector<ErrorBoxRecord>& error_boxes() const { return m_error_boxes; }
  // Every create_window's request, in order, refused ones too.
  const std::vector<WindowSpec>& window_requests() const { return m_window_requests; }
  // The calls that look windows up, make, show, place or end them, box errors or move the cursor's count,
  // in order, whatever came of them: "find TSCRForm",
  // "create TPrev host 4660", "show 1 on", "rect 4660", "bounds 1 0 0 200 150" (left top right bottom),
  // "destroy 1", "cursor off", "error_box". Left out, as they come many times
  // a run: the clock, the sizes of the screen and of client areas, frames, captures and event pumping
  // (the counters above tell the last three).
  const std::vector<std::string>& calls() const { return m_calls; }

  // --- Platform ---
  gfx::Rect screen_rect() override;
  std::uint32_t tick_count() override;
  bool instance_running(InstanceRole role) override;
  void show_error_box(std::string_view title, std::string_view text) override;
  std::optional<WindowHandle> create_window(const WindowSpec& window_spec, EventSink* sink,
                                            PlatformError& error) override;
  void show_window(WindowHandle window, bool show) override;
  std::optional<gfx::Rect> window_rect(WindowHandle window) override;
  gfx::Rect client_rect(WindowHandle window) override;
  std::int32_t window_scale(WindowHandle window) override;
  void set_window_bounds(WindowHandle window, const gfx::Rect& bounds) override;
  void destroy_window(WindowHandle window) override;
  Surface* surface(WindowHandle window, std::int32_t width, std::int32_t height) override;
  bool capture_screen(WindowHandle window, gfx::Bitmap& into) override;
  void show_cursor(bool show) override;
  void dispatch_events() override;
  void wait_for_event(std::uint32_t timeout_ms) override;

 private:
  friend class HeadlessSurface;
  // Shows the changed areas of `frame` in the window.
  void present(WindowHandle window, gfx::ConstView frame, std::span<const gfx::Rect> changed);

  struct Scheduled {
    std::uint64_t at;
    std::uint64_t order;  // events due together keep the order they were posted in
    Event event;
  };
  bool event_ready() const;
  void deliver(const Event& event, bool synchronous);
  void deliver_now(WindowHandle handle, const std::vector<EventType>& types);

  std::int32_t m_width, m_height;
  std::int32_t m_scale = 1;
  std::uint32_t m_clock_start;
  std::uint64_t m_elapsed = 0;
  std::uint64_t m_present_cost = 0;
  std::uint64_t m_posted = 0;
  std::vector<Scheduled> m_queue;  // sorted by (at, order)
  std::vector<DispatchedEvent> m_dispatched;
  gfx::Bitmap m_desktop;
  std::map<WindowHandle, HeadlessWindow> m_windows;
  WindowHandle m_next_handle = 1;
  std::vector<std::string> m_foreign_classes;
  std::string m_fail_description;
  std::vector<EventType> m_on_create, m_on_show;
  std::vector<WindowHandle> m_capture_windows;
  std::vector<ErrorBoxRecord> m_error_boxes;
  std::vector<WindowSpec> m_window_requests;
  std::vector<std::string> m_calls;
  int m_cursor_count = 0;
  int m_waits = 0;
  int m_dispatch_calls = 0;
  int m_captures = 0;
  int m_captures_over_own_window = 0;
};

}  // namespace mirte::headless
