#pragma once

// The platform of a web page: its windows are the page's canvases (the saver's over the whole page, the
// preview's on the start screen), whose pixels the page's script shows, and whose input the script hands
// to deliver_event(), which gives it to the window's sink. The page owns the rest (full screen, the frame
// clock, the start screen), so many calls have nothing to do.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace mirte::web {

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

// The page's windows, by the canvas that shows them.
inline constexpr WindowHandle kSaverCanvas = 1;
inline constexpr WindowHandle kPreviewCanvas = 2;

// A canvas's pixels: the saver composes in a buffer of ours, kept beside the RGBA copy the canvas is put
// from; a present converts the changed areas and has the page put them.
class CanvasSurface final : public Surface {
 public:
  CanvasSurface(WindowHandle window, std::int32_t width, std::int32_t height)
      : m_window(window), m_pixels(width, height) {}
  gfx::View pixels() override { return m_pixels; }
  void present(std::span<const gfx::Rect> changed) override;
  // A moving sky's frame is converted whole: its stars' thousands of runs lie all over two buffers of
  // 8 MB at 1920 x 1080, and one pass in order costs less than reaching each (1.0 against 1.2 ms).

 private:
  WindowHandle m_window;
  gfx::Bitmap m_pixels;
  std::vector<std::uint32_t> m_rgba;  // what the canvas shows, in ImageData's byte order
  std::vector<std::int32_t> m_rects;  // left, top, width, height of each area to put
};

class CanvasPlatform final : public Platform {
 public:
  // A canvas's size in the saver's pixels (the device pixels divided by the scale); for a window made on
  // it, a resize to its sink.
  void set_canvas_size(WindowHandle canvas, std::int32_t width, std::int32_t height);
  // An event of a canvas's window, as the page's script read it, to the window's sink. False when no
  // window is on that canvas.
  bool deliver_event(const Event& event);

  gfx::Rect screen_rect() override { return client_rect(kSaverCanvas); }
  std::uint32_t tick_count() override;
  // One page, one saver: the page itself never starts a second.
  bool instance_running(InstanceRole) override { return false; }
  // The browser's own box.
  void show_error_box(std::string_view title, std::string_view text) override;
  // The saver's window covers the page's canvas; the preview's is a child of the start screen.
  std::optional<WindowHandle> create_window(const WindowSpec& window_spec, EventSink* sink,
                                            PlatformError& error) override;
  void show_window(WindowHandle, bool) override {}
  std::optional<gfx::Rect> window_rect(WindowHandle window) override;
  gfx::Rect client_rect(WindowHandle window) override;
  void set_window_bounds(WindowHandle, const gfx::Rect&) override {}
  void destroy_window(WindowHandle window) override;
  Surface* surface(WindowHandle window, std::int32_t width, std::int32_t height) override;
  // A page cannot read the screen.
  bool capture_screen(WindowHandle, gfx::Bitmap&) override { return false; }
  // The page hides the cursor over the saver's canvas itself.
  void show_cursor(bool) override {}
  // The browser hands input to the page's script as it comes, and the script to deliver_event(): nothing
  // waits here.
  void dispatch_events() override {}
  void wait_for_event(std::uint32_t) override {}

 private:
  struct Canvas {
    std::int32_t width = 0, height = 0;
    EventSink* sink = nullptr;
    bool has_window = false;
    std::unique_ptr<CanvasSurface> surface;
  };
  Canvas* canvas(WindowHandle window);
  Canvas m_saver, m_preview;
};

}  // namespace mirte::web
