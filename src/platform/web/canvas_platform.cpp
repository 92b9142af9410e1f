#include "platform/web/canvas_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "gfx/canvas.h"

// The page shows `count` areas (left, top, width, height) of the RGBA picture on the window's canvas, or
// all of it for none.
EM_JS(void, mirte_js_present,
      (int window, const void* rgba, int width, int height, const int* rects, int count),
      { Module.mirtePresent(window, rgba, width, height, rects, count); });
EM_JS(void, mirte_js_error_box, (const char* text), { Module.mirteErrorBox(UTF8ToString(text)); });

namespace mirte::web {

namespace {

// 0x00RRGGBB to the bytes R, G, B, 255 (little-endian, as WebAssembly always is).
std::uint32_t to_rgba(gfx::Pixel p) {
  // Red and blue swap places and alpha is set to full: 0x00112233 becomes 0xFF332211, which lies
  // in memory as 11 22 33 FF.
  return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace

CanvasPlatform::Canvas* CanvasPlatform::canvas(WindowHandle window) {
  return window == kSaverCanvas ? &m_saver : window == kPreviewCanvas ? &m_preview : nullptr;
}

void CanvasPlatform::set_canvas_size(WindowHandle window, std::int32_t width, std::int32_t height) {
  Canvas* c = canvas(window);
  if (!c) return;
  c->width = std::max(width, 0);
  c->height = std::max(height, 0);
  if (c->has_window && c->sink) c->sink->on_event({EventType::resize, window, c->width, c->height, 0});
}

bool CanvasPlatform::deliver_event(const Event& event) {
  Canvas* c = canvas(event.window);
  if (!c || !c->has_window || !c->sink) return false;
  c->sink->on_event(event);
  return true;
}

std::uint32_t CanvasPlatform::tick_count() {
  // Going through 64 bits makes the count wrap at 2^32; converting a larger double straight to 32
  // bits would be undefined.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void CanvasPlatform::show_error_box(std::string_view title, std::string_view text) {
  const std::string box = std::string(title) + "\n\n" + std::string(text);
  mirte_js_error_box(box.c_str());
}

std::optional<WindowHandle> CanvasPlatform::create_window(const WindowSpec& window_spec, EventSink* sink,
                                                          PlatformError& error) {
  const WindowHandle window = window_spec.placement == Placement::cover_screen ? kSaverCanvas
                              : window_spec.placement == Placement::child && window_spec.host == 0
                                  ? kPreviewCanvas
                                  : 0;
  Canvas* c = canvas(window);
  if (!c || c->has_window) {
    error = {"web", 0, "a page has one saver's canvas and one preview's, and no other windows"};
    return std::nullopt;
  }
  c->has_window = true;
  c->sink = sink;
  return window;
}

std::optional<gfx::Rect> CanvasPlatform::window_rect(WindowHandle window) {
  const Canvas* c = canvas(window);
  if (!c || !c->has_window) return std::nullopt;
  return gfx::Rect{0, 0, c->width, c->height};
}

gfx::Rect CanvasPlatform::client_rect(WindowHandle window) {
  const Canvas* c = canvas(window);
  return c ? gfx::Rect{0, 0, c->width, c->height} : gfx::Rect{};
}

void CanvasPlatform::destroy_window(WindowHandle window) {
  Canvas* c = canvas(window);
  if (!c) return;
  c->has_window = false;
  c->sink = nullptr;
  c->surface.reset();
}

Surface* CanvasPlatform::surface(WindowHandle window, std::int32_t width, std::int32_t height) {
  Canvas* c = canvas(window);
  if (!c || !c->has_window) return nullptr;
  c->surface = std::make_unique<CanvasSurface>(window, std::max(width, 0), std::max(height, 0));
  return c->surface.get();
}

void CanvasSurface::present(std::span<const gfx::Rect> changed) {
  const gfx::ConstView frame = m_pixels;
  if (frame.empty()) return;
  const std::int32_t w = frame.width(), h = frame.height();
  if (m_rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    m_rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    changed = {};  // a new picture: all of it
  }
  const auto convert = [&](const gfx::Rect& r) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      const gfx::Pixel* from = frame.row(y) + r.left;
      std::uint32_t* to = m_rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + r.left;
      for (std::int32_t x = 0; x < r.width(); ++x) to[x] = to_rgba(from[x]);
    }
  };
  m_rects.clear();
  if (changed.empty()) {
    convert(frame.bounds());
  } else {
    // Each area is converted; the canvas is put each of a few, or once where they all lie: every put is
    // a call into the browser, and one large costs it less than many small.
    gfx::Rect all{};
    std::size_t areas = 0;
    for (const gfx::Rect& area : changed) {
      const gfx::Rect r = gfx::intersect(area, frame.bounds());
      if (r.empty()) continue;
      convert(r);
      all = areas == 0 ? r : gfx::unite(all, r);
      if (++areas <= platform::kMostAreasShownApart)
        m_rects.insert(m_rects.end(), {r.left, r.top, r.width(), r.height()});
    }
    if (areas == 0) return;  // nothing on the canvas changed
    if (areas > platform::kMostAreasShownApart) m_rects = {all.left, all.top, all.width(), all.height()};
  }
  mirte_js_present(static_cast<int>(m_window), m_rgba.data(), w, h, m_rects.data(),
                   static_cast<int>(m_rects.size() / 4));
}

}  // namespace mirte::web

extern "C" {

// The page's script hands over a browser event of a canvas's window, by its type ("keydown", "mousedown",
// "mousemove", "mouseover", "fullscreenexit": full screen left by the browser's own means), at (x, y) in
// the canvas's saver pixels, `code` the key's or the button's number. Returns 1 when a window took it.
EMSCRIPTEN_KEEPALIVE int mirte_canvas_event(mirte::web::CanvasPlatform* platform, int window,
                                            const char* type, int x, int y, unsigned code) {
  using mirte::platform::EventType;
  if (!platform || !type) return 0;
  const std::string_view name(type);
  EventType portable{};
  if (name == "keydown") {
    portable = EventType::key_down;
  } else if (name == "mousedown") {
    portable = EventType::mouse_down;
  } else if (name == "mousemove" || name == "mouseover") {
    // The pointer coming over the canvas is where it rests, as a movement there.
    portable = EventType::mouse_move;
  } else if (name == "fullscreenexit") {
    portable = EventType::close_request;
  } else {
    return 0;
  }
  return platform->deliver_event({portable, static_cast<mirte::platform::WindowHandle>(window), x, y, code})
             ? 1
             : 0;
}

// The page's script tells a canvas's size in saver pixels.
EMSCRIPTEN_KEEPALIVE void mirte_canvas_size(mirte::web::CanvasPlatform* platform, int window, int width,
                                            int height) {
  if (platform) platform->set_canvas_size(static_cast<mirte::platform::WindowHandle>(window), width, height);
}

}  // extern "C"
