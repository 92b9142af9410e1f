#pragma once

// The platform of a web page: one window, the page's canvas, whose pixels the page's script shows. The
// page owns everything else (input, full screen, the frame clock), so most calls have nothing to do.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace mirte::platform::web {

// The canvas's pixels: the saver composes in a buffer of ours; a present converts the changed areas to the
// canvas's RGBA and has the page put just those.
class CanvasSurface final : public Surface {
 public:
  CanvasSurface(std::int32_t width, std::int32_t height) : m_pixels(width, height) {}
  gfx::View pixels() override { return m_pixels; }
  void present(std::span<const gfx::Rect> changed) override;

 private:
  gfx::Bitmap m_pixels;
  std::vector<std::uint32_t> m_rgba;  // what the canvas shows, in ImageData's byte order
  std::vector<std::int32_t> m_rects;  // left, top, width, height of each area to put
};

class CanvasPlatform final : public Platform {
 public:
  // The canvas's size in the saver's pixels (the device pixels divided by the scale).
  void set_canvas_size(std::int32_t width, std::int32_t height);

  gfx::Rect screen_rect() override { return {0, 0, m_width, m_height}; }
  std::uint32_t tick_count() override;
  // One page, one saver: the page itself never starts a second.
  bool instance_running(InstanceRole) override { return false; }
  void show_error_box(std::string_view title, std::string_view text) override;
  std::optional<WindowHandle> create_window(const WindowSpec& window_spec, EventSink* sink,
                                            PlatformError& error) override;
  void show_window(WindowHandle, bool) override {}
  std::optional<gfx::Rect> window_rect(WindowHandle window) override;
  gfx::Rect client_rect(WindowHandle window) override;
  void set_window_bounds(WindowHandle, const gfx::Rect&) override {}
  void destroy_window(WindowHandle) override {}
  Surface* surface(WindowHandle window, std::int32_t width, std::int32_t height) override;
  // A page cannot read the screen.
  bool capture_screen(WindowHandle, gfx::Bitmap&) override { return false; }
  // The page hides the cursor over the canvas itself.
  void show_cursor(bool) override {}
  // The browser delivers input between animation frames, straight to the page.
  void dispatch_events() override {}
  void wait_for_event(std::uint32_t) override {}

 private:
  static constexpr WindowHandle kCanvas = 1;
  std::int32_t m_width = 0, m_height = 0;
  std::unique_ptr<CanvasSurface> m_surface;
};

}  // namespace mirte::platform::web
