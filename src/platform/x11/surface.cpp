#include "platform/x11/surface.h"

#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/canvas.h"

namespace mirte::x11 {

WindowSurface::WindowSurface(Display* display, Window window, Visual* visual, int depth)
    : m_display(display),
      m_window(window),
      m_gc(XCreateGC(display, window, 0, nullptr)),
      m_visual(visual),
      m_depth(depth),
      m_shm_ok(XShmQueryExtension(display) != False),
      m_image(display) {
  if (m_shm_ok) m_completion_type = XShmGetEventBase(display) + ShmCompletion;
}

WindowSurface::~WindowSurface() {
  m_image.release();
  XFreeGC(m_display, m_gc);
}

void WindowSurface::resize(int width, int height) {
  finish_reading();  // a kept image is made black below
  m_whole_next = true;
  XImage* kept = m_image.image();
  if (kept && kept->width == width && kept->height == height) {
    // A new image is black already (fresh shared pages, calloc); one kept may hold a frame.
    if (m_direct_pixels) std::memset(kept->data, 0, static_cast<size_t>(kept->bytes_per_line) * height);
    if (!m_direct_pixels) m_converted = gfx::Bitmap(width, height);
    return;
  }
  m_image.release();
  m_converted = gfx::Bitmap();
  m_image_due = width > 0 && height > 0;
  m_width = m_image_due ? width : 0;
  m_height = m_image_due ? height : 0;
}

bool WindowSurface::make_image() {
  if (!m_image_due) return m_image.image() != nullptr;
  m_image_due = false;
  if (!m_image.make(m_visual, m_depth, m_width, m_height, m_shm_ok)) {
    m_width = m_height = 0;
    return false;
  }
  m_shm_ok = m_image.shared();
  m_direct_pixels = m_image.holds_our_pixels();
  if (!m_direct_pixels) m_converted = gfx::Bitmap(m_width, m_height);
  return true;
}

bool WindowSurface::present_first(const RowPainter& paint) {
  if (m_shown || !m_image_due) return false;
  // Bands of about a megabyte: in the cache, and few requests.
  const int rows = std::clamp((1 << 20) / (4 * m_width), 1, m_height);
  XImage* band = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(m_width), static_cast<unsigned>(rows), 32, 0);
  if (!band) return false;
  band->data =
      static_cast<char*>(std::calloc(static_cast<size_t>(band->bytes_per_line), static_cast<size_t>(rows)));
  if (!band->data || !holds_our_pixels(band)) {
    XDestroyImage(band);  // frees data
    return false;
  }
  m_shown = true;
  m_whole_next = true;
  XGrabServer(m_display);
  for (int top = 0; top < m_height; top += rows) {
    const int height = std::min(rows, m_height - top);
    std::memset(band->data, 0, static_cast<size_t>(band->bytes_per_line) * static_cast<size_t>(height));
    paint({reinterpret_cast<gfx::Pixel*>(band->data), m_width, height, band->bytes_per_line / 4}, top);
    // Xlib has sent the band's bytes when the call returns, so the next band may be drawn over them.
    XPutImage(m_display, m_window, m_gc, band, 0, 0, 0, top, static_cast<unsigned>(m_width),
              static_cast<unsigned>(height));
  }
  XUngrabServer(m_display);
  XFlush(m_display);
  XDestroyImage(band);
  return true;
}

// The word for the last put of a present to this window (the server reads the puts in order); the event's
// serial is that of the request it answers.
bool WindowSurface::completes_read(const XEvent& event) const {
  return m_read_by != 0 && event.type == m_completion_type &&
         reinterpret_cast<const XShmCompletionEvent&>(event).drawable == m_window &&
         static_cast<long>(event.xany.serial - m_read_by) >= 0;
}

bool WindowSurface::take_completion(const XEvent& event) {
  if (event.type != m_completion_type) return false;
  if (completes_read(event)) m_read_by = 0;
  return true;
}

void WindowSurface::finish_reading() {
  if (m_read_by == 0) return;
  // The word may be on the connection already, or in Xlib's queue, not handed out yet.
  const auto is_ours = [](Display*, XEvent* event, XPointer self) -> Bool {
    return reinterpret_cast<const WindowSurface*>(self)->completes_read(*event) ? True : False;
  };
  XEvent event;
  if (!XCheckIfEvent(m_display, &event, is_ours, reinterpret_cast<XPointer>(this))) {
    // Still being read: the server answers a round trip only after the put before it, and has sent the
    // word by then. When none comes at all the put failed (the host's window went away): nothing reads the
    // image.
    XSync(m_display, False);
    XCheckIfEvent(m_display, &event, is_ours, reinterpret_cast<XPointer>(this));
  }
  m_read_by = 0;
}

gfx::View WindowSurface::pixels() {
  finish_reading();
  if (!make_image()) return {};
  XImage* image = m_image.image();
  if (!image || m_width <= 0 || m_height <= 0) return {};
  if (!m_direct_pixels) return m_converted;
  return {reinterpret_cast<gfx::Pixel*>(image->data), m_width, m_height, image->bytes_per_line / 4};
}

// Any other visual: let Xlib place each pixel (slow, but only odd servers need it).
void WindowSurface::convert_area(const gfx::Rect& area) {
  auto scale = [](unsigned long value, unsigned long mask) {
    if (!mask) return 0ul;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
  };
  XImage* image = m_image.image();
  for (int y = area.top; y < area.bottom; ++y) {
    const gfx::Pixel* source = m_converted.row(y);
    for (int x = area.left; x < area.right; ++x) {
      const gfx::Pixel p = source[x];
      const unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      XPutPixel(image, x, y,
                scale(r, image->red_mask) | scale(g, image->green_mask) | scale(b, image->blue_mask));
    }
  }
}

void WindowSurface::present(std::span<const gfx::Rect> changed) {
  if (!make_image() || m_width <= 0 || m_height <= 0) return;
  m_shown = true;
  const gfx::Rect whole{0, 0, m_width, m_height};
  const bool all = changed.empty() || m_whole_next || changed.size() > platform::kMostAreasShownApart;
  m_whole_next = false;
  // The areas, cut to the frame, and what bounds them all: the one put sends that, clipped to the areas.
  // (Kept between frames: a black or desktop background lists its chicks' areas every frame.)
  std::vector<XRectangle>& clip = m_clip;
  clip.clear();
  gfx::Rect bounds = whole;
  if (!all) {
    bounds = {};
    for (const gfx::Rect& r : changed) {
      const gfx::Rect area = gfx::intersect(r, whole);
      if (area.empty()) continue;
      bounds = bounds.empty() ? area : gfx::unite(bounds, area);
      clip.push_back({static_cast<short>(area.left), static_cast<short>(area.top),
                      static_cast<unsigned short>(area.width()), static_cast<unsigned short>(area.height())});
    }
    if (bounds.empty()) return;
  }
  if (!m_direct_pixels) {
    // The image is written here only once the server has read the last frame.
    finish_reading();
    if (all) {
      convert_area(whole);
    } else {
      for (const XRectangle& r : clip) convert_area({r.x, r.y, r.x + r.width, r.y + r.height});
    }
  }
  if (!all) XSetClipRectangles(m_display, m_gc, 0, 0, clip.data(), static_cast<int>(clip.size()), Unsorted);
  if (const unsigned long put = m_image.put(m_window, m_gc, bounds)) m_read_by = put;
  if (!all) XSetClipMask(m_display, m_gc, None);
  XFlush(m_display);
}

}  // namespace mirte::x11
