/*
 * Carries the saver's picture to the page and stands for its one window, the canvas. The saver
 * draws into the buffer a surface call made; present converts the changed areas into a second,
 * RGBA buffer, which keeps the rest from earlier presents, and passes the page's script that
 * buffer with the list of areas. The size set on the platform answers the rectangle queries, while
 * a surface takes its size from its own call.
 */
#include "platform/web/canvas_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

// The page shows `count` areas (left, top, width, height) of the RGBA picture, or all of it for none.
EM_JS(void, mirte_js_present, (const void* rgba, int width, int height, const int* rects, int count), {
  Module.mirtePresent(rgba, width, height, rects, count);
});
EM_JS(void, mirte_js_error, (const char* text), { Module.mirteError(UTF8ToString(text)); });

namespace mirte::platform::web {

namespace {

// 0x00RRGGBB to the bytes R, G, B, 255 (little-endian, as WebAssembly always is).
std::uint32_t to_rgba(gfx::Pixel p) {
  // Red and blue swap places and alpha is set to full: 0x00112233 becomes 0xFF332211, which lies
  // in memory as 11 22 33 FF.
  return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace

void CanvasPlatform::set_canvas_size(std::int32_t width, std::int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
}

std::uint32_t CanvasPlatform::tick_count() {
  // Going through 64 bits makes the count wrap at 2^32; converting a larger double straight to 32
  // bits would be undefined.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void CanvasPlatform::show_error_box(std::string_view title, std::string_view text) {
  const std::string line = std::string(title) + ": " + std::string(text);
  mirte_js_error(line.c_str());
}

std::optional<WindowHandle> CanvasPlatform::create_window(const WindowSpec&, EventSink*, PlatformError&) {
  return kCanvas;
}

std::optional<gfx::Rect> CanvasPlatform::window_rect(WindowHandle window) {
  if (window != kCanvas) return std::nullopt;
  return screen_rect();
}

gfx::Rect CanvasPlatform::client_rect(WindowHandle window) {
  return window == kCanvas ? screen_rect() : gfx::Rect{};
}

Surface* CanvasPlatform::surface(WindowHandle window, std::int32_t width, std::int32_t height) {
  if (window != kCanvas) return nullptr;
  // This frees the previous surface, so a pointer from an earlier call must not be used any more.
  m_surface = std::make_unique<CanvasSurface>(std::max(width, 0), std::max(height, 0));
  return m_surface.get();
}

void CanvasSurface::present(std::span<const gfx::Rect> changed) {
  const gfx::ConstView frame = m_pixels;
  if (frame.empty()) return;
  const std::int32_t w = frame.width(), h = frame.height();
  if (m_rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    m_rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    changed = {};  // a new picture: all of it
  }
  const gfx::Rect whole = frame.bounds();
  m_rects.clear();
  const auto put = [&](const gfx::Rect& r) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      const gfx::Pixel* from = frame.row(y) + r.left;
      std::uint32_t* to = m_rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + r.left;
      for (std::int32_t x = 0; x < r.width(); ++x) to[x] = to_rgba(from[x]);
    }
  };
  if (changed.empty()) {
    put(whole);
  } else {
    for (const gfx::Rect& area : changed) {
      // Clipped to the frame because put writes without bounds checks: an area from -5 to 10
      // across becomes 0 to 10.
      const gfx::Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, w),
                        std::min(area.bottom, h)};
      if (r.empty()) continue;
      put(r);
      m_rects.insert(m_rects.end(), {r.left, r.top, r.width(), r.height()});
    }
    // An empty list must not reach the page, which would take a count of 0 as the whole picture.
    if (m_rects.empty()) return;  // nothing on the canvas changed
  }
  mirte_js_present(m_rgba.data(), w, h, m_rects.data(), static_cast<int>(m_rects.size() / 4));
}

}  // namespace mirte::platform::web
