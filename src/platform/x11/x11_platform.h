#pragma once

// The platform on an X server: Xlib, with MIT-SHM for frames.

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/linux/termination_signals.h"
#include "platform/platform.h"
#include "platform/x11/screen_saver_guard.h"
#include "platform/x11/surface.h"

namespace mirte::x11 {

class X11Platform final : public platform::Platform {
 public:
  // Connects to the display named by DISPLAY; on failure returns nullptr and fills `error`.
  static std::unique_ptr<X11Platform> open(platform::PlatformError& error);
  ~X11Platform() override;

  gfx::Rect screen_rect() override;
  std::uint32_t tick_count() override;
  bool instance_running(platform::InstanceRole role) override;
  void show_error_box(std::string_view title, std::string_view text) override;
  std::optional<platform::WindowHandle> create_window(const platform::WindowSpec& window_spec,
                                                      platform::EventSink* sink,
                                                      platform::PlatformError& error) override;
  void show_window(platform::WindowHandle window, bool show) override;
  std::optional<gfx::Rect> window_rect(platform::WindowHandle window) override;
  gfx::Rect client_rect(platform::WindowHandle window) override;
  // From the Xft.dpi resource desktops set for scaling, read afresh from the root each time. A change of
  // the scale while windows are open reaches them as a resize to the size they have.
  std::int32_t window_scale(platform::WindowHandle window) override;
  void set_window_bounds(platform::WindowHandle window, const gfx::Rect& bounds) override;
  void destroy_window(platform::WindowHandle window) override;
  platform::Surface* surface(platform::WindowHandle window, std::int32_t width, std::int32_t height) override;
  bool capture_screen(platform::WindowHandle window, gfx::Bitmap& into) override;
  void show_cursor(bool show) override;
  void dispatch_events() override;
  void wait_for_event(std::uint32_t timeout_ms) override;

 private:
  struct WindowState {
    bool own = true;             // we created it (else a host lent it)
    bool covers_screen = false;  // our own window over the screen: grabs, follows the screen's size
    Window watched_parent = 0;   // the host of a child window, watched for its destruction
    int width = 0, height = 0;
    Visual* visual = nullptr;  // the window's, as read when it was made or lent
    int depth = 0;
    bool grabbed = false;
    bool grab_due = false;  // mapped; the grab waits for its first frame (grab_when_shown)
    // Where the pointer was when the window took it, until dispatched as the pointer's arrival.
    std::optional<std::pair<int, int>> pointer_arrival;
    long selected = 0;  // what we selected on a host's window (the root too, when lent)
    platform::EventSink* sink = nullptr;
    std::unique_ptr<WindowSurface> surface;
  };

  explicit X11Platform(Display* display);
  std::optional<platform::WindowHandle> adopt_window(Window host, platform::PlatformError& error);
  Window root_to_adopt();
  std::optional<platform::WindowHandle> create_own_window(const platform::WindowSpec& window_spec,
                                                          platform::PlatformError& error);
  void grab_input(Window window, WindowState& state);
  void grab_when_shown(bool now);
  void select_root_input();
  void resources_changed();
  void apply_cursor();
  void read_signals();
  void translate(const XEvent& event);
  void deliver(Window window, const platform::Event& event);
  [[noreturn]] void end_now();

  Display* m_display;
  std::chrono::steady_clock::time_point m_start;
  std::map<Window, WindowState> m_windows;
  int m_cursor_count = 0;
  Cursor m_invisible = None;
  linux_only::TerminationSignals m_signals;
  std::optional<std::uint32_t> m_signal_tick;  // when SIGTERM or SIGINT arrived
  std::unique_ptr<ScreenSaverGuard> m_guard;
  // Interned together, in one round trip.
  Atom m_wm_protocols, m_wm_delete, m_resource_manager, m_motif_hints, m_net_wm_state, m_net_wm_state_above,
      m_wm_state;
  std::optional<std::int32_t> m_resource_scale;  // the scale window_scale last read
};

}  // namespace mirte::x11
