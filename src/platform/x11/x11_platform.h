#pragma once

// The platform on an X server: Xlib, with MIT-SHM for frames.

#include <X11/Xlib.h>
#include <signal.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/x11/presenter.h"
#include "platform/x11/screen_saver_guard.h"

namespace mirte::x11 {

// Where the full-screen window of saver mode goes: a window of our own, or one a saver host lends.
struct DrawTarget {
  enum class Kind { own_window, window, root };
  Kind kind = Kind::own_window;
  Window window = 0;  // for Kind::window
};

class X11Platform final : public platform::Platform {
 public:
  // Connects to the display; on failure returns nullptr and fills `error` ("X11: ...").
  static std::unique_ptr<X11Platform> open(const DrawTarget& target, std::string& error);
  ~X11Platform() override;

  gfx::Rect screen_rect() override;
  std::uint32_t tick_count() override;
  bool find_top_level_window(std::string_view class_name) override;
  void show_error_box(std::string_view title, std::string_view text) override;
  std::optional<platform::WindowHandle> create_window(const platform::WindowSpec& window_spec,
                                                      platform::PlatformError& error) override;
  void show_window(platform::WindowHandle window, bool show) override;
  std::optional<gfx::Rect> window_rect(platform::WindowHandle window) override;
  void set_window_bounds(platform::WindowHandle window, const gfx::Rect& bounds) override;
  void destroy_window(platform::WindowHandle window) override;
  void present(platform::WindowHandle window, const gfx::Bitmap& frame,
               std::span<const gfx::Rect> changed) override;
  gfx::Bitmap frame_bitmap(platform::WindowHandle window, std::int32_t width, std::int32_t height) override;
  bool capture_screen(gfx::Bitmap& into) override;
  void show_cursor(bool show) override;
  void close_input_method_status(platform::WindowHandle window) override;
  void hide_application_window() override;
  void dispatch_events(platform::EventSink& sink) override;
  void wait_for_event(std::uint32_t timeout_ms) override;

  Display* display() const { return m_display; }
  // True when frames of this window go through shared memory (for tests and the benchmark).
  bool uses_shm(platform::WindowHandle window) const;

 private:
  struct WindowState {
    bool own = true;             // we created it (else a host lent it)
    bool covers_screen = false;  // the saver's window: grabs, hidden cursor
    Window watched_parent = 0;   // the host of a child window, watched for its destruction
    int width = 0, height = 0;
    bool grabbed = false;
    std::unique_ptr<Presenter> presenter;
  };

  X11Platform(Display* display, const DrawTarget& target);
  std::optional<platform::WindowHandle> adopt_host_window(platform::PlatformError& error);
  std::optional<platform::WindowHandle> create_own_window(const platform::WindowSpec& window_spec,
                                                          platform::PlatformError& error);
  void grab_input(Window window, WindowState& state);
  void apply_cursor();
  void watch_signals();
  void read_signals();
  void translate(const XEvent& event, platform::EventSink& sink);
  [[noreturn]] void end_now();

  Display* m_display;
  DrawTarget m_target;
  std::chrono::steady_clock::time_point m_start;
  std::map<Window, WindowState> m_windows;
  int m_cursor_count = 0;
  Cursor m_invisible = None;
  int m_signal_fd = -1;
  sigset_t m_old_mask{};
  std::optional<std::uint32_t> m_signal_tick;  // when SIGTERM or SIGINT arrived
  std::deque<platform::Event> m_pending;
  std::unique_ptr<ScreenSaverGuard> m_guard;
  Atom m_wm_protocols, m_wm_delete;
};

}  // namespace mirte::x11
