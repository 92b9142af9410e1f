#pragma once

// The platform on Windows: plain Win32, frames through DIB sections.

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/win32/surface.h"

namespace mirte::win32 {

class Win32Platform final : public platform::Platform {
 public:
  // Registers nothing yet; creates the hidden application window that owns every top-level window
  // of ours (so none gets a taskbar button of its own). On failure returns nullptr and fills `error`.
  static std::unique_ptr<Win32Platform> open(HINSTANCE instance, platform::PlatformError& error);
  ~Win32Platform() override;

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
  // From the DPI the system gives the window: a window over several monitors has the DPI of the one
  // that holds most of it.
  std::int32_t window_scale(platform::WindowHandle window) override;
  void set_window_bounds(platform::WindowHandle window, const gfx::Rect& bounds) override;
  void destroy_window(platform::WindowHandle window) override;
  platform::Surface* surface(platform::WindowHandle window, std::int32_t width, std::int32_t height) override;
  bool capture_screen(platform::WindowHandle window, gfx::Bitmap& into) override;
  void show_cursor(bool show) override;
  void dispatch_events() override;
  void wait_for_event(std::uint32_t timeout_ms) override;

  HWND application_window() const { return m_application; }
  // Hides the application window, and with it the program's taskbar entry.
  void hide_application_window();

 private:
  // What we keep per window of ours; the window procedure finds it through the window's user data.
  struct WindowState {
    Win32Platform* platform = nullptr;
    HWND window = nullptr;
    platform::EventSink* sink = nullptr;
    bool destroying = false;  // we destroy it ourselves: that is no host going away
    HWND host = nullptr;      // the parent of a child window, another process's
    bool host_gone = false;   // reported already
    bool saver = false;       // the saver's window (covering the screen or in a lent one), not the preview's
    std::unique_ptr<WindowSurface> surface;
  };

  Win32Platform(HINSTANCE instance, HWND application);
  bool register_class(const std::wstring& class_name, platform::PlatformError& error);
  WindowState* state_of(platform::WindowHandle window);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(WindowState& state, UINT message, WPARAM wparam, LPARAM lparam);
  void check_hosts();
  bool emit(WindowState& state, platform::EventType type, std::int32_t x = 0, std::int32_t y = 0,
            std::uint32_t code = 0);

  HINSTANCE m_instance;
  HWND m_application;
  std::map<std::wstring, ATOM> m_classes;
  std::map<HWND, std::unique_ptr<WindowState>> m_windows;
};

// The last Win32 error as the platform reports failures.
platform::PlatformError last_error(std::uint32_t code);

}  // namespace mirte::win32
