#include "platform/x11/scaled_surface.h"

#include <cstring>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "platform/x11/connection.h"
#include "platform/x11/extension_calls.h"

namespace mirte::x11 {
namespace {

// The server offers the nearest filter for pictures on this window's screen.
bool has_nearest_filter(const RenderCalls& render, Display* display, Window window) {
  XFilters* filters = render.query_filters(display, window);
  if (!filters) return false;
  bool found = false;
  for (int i = 0; i < filters->nfilter && !found; ++i)
    found = std::string_view(filters->filter[i]) == FilterNearest;
  XFree(filters);
  return found;
}

}  // namespace

std::unique_ptr<ScaledSurface> ScaledSurface::create(Display* display, Window window) {
  const RenderCalls* render = render_calls();
  if (!render) return nullptr;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!render->query_extension(display, &event_base, &error_base) ||
      !render->query_version(display, &major, &minor))
    return nullptr;
  if (major == 0 && minor < 6) return nullptr;  // picture transforms and filters came in 0.6
  XWindowAttributes attributes{};
  ErrorTrap trap(display);
  if (!XGetWindowAttributes(display, window, &attributes) || trap.check() != 0) return nullptr;
  const Visual* visual = attributes.visual;
  if (attributes.depth != 24 || visual->c_class != TrueColor || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;
  XRenderPictFormat* window_format = render->find_visual_format(display, attributes.visual);
  if (!window_format || !has_nearest_filter(*render, display, window)) return nullptr;
  // The logical frame's pixmap has the window's depth and pixel layout, so its format is the window's.
  return std::unique_ptr<ScaledSurface>(
      new ScaledSurface(*render, display, window, attributes.visual, window_format, window_format));
}

ScaledSurface::ScaledSurface(const RenderCalls& render, Display* display, Window window, Visual* visual,
                             XRenderPictFormat* window_format, XRenderPictFormat* logical_format)
    : m_render(render),
      m_display(display),
      m_window(window),
      m_visual(visual),
      m_logical_format(logical_format),
      m_image(display),
      m_shm_ok(shm_calls() && shm_calls()->query_extension(display) != False) {
  // The window stays a host's in adopted mode; its children (none of ours) are not drawn over.
  m_window_picture = m_render.create_picture(display, window, window_format, 0, nullptr);
}

ScaledSurface::~ScaledSurface() {
  // A host may have destroyed the window already, and its picture with it.
  ErrorTrap trap(m_display);
  release();
  m_render.free_picture(m_display, m_window_picture);
  trap.check();
}

void ScaledSurface::release() {
  wait_for_upload();
  if (m_logical_picture != None) m_render.free_picture(m_display, m_logical_picture);
  if (m_pixmap != None) XFreePixmap(m_display, m_pixmap);
  if (m_gc) XFreeGC(m_display, m_gc);
  m_logical_picture = None;
  m_pixmap = None;
  m_gc = nullptr;
  m_image.release();
  m_logical_width = m_logical_height = 0;
}

bool ScaledSurface::resize(int width, int height, int scale) {
  m_whole_next = true;
  const int logical_width = gfx::logical_length(width, scale);
  const int logical_height = gfx::logical_length(height, scale);
  m_width = width;
  m_height = height;
  m_scale = scale;
  if (m_image.image() && logical_width == m_logical_width && logical_height == m_logical_height) {
    wait_for_upload();
    XImage* image = m_image.image();
    std::memset(image->data, 0, static_cast<size_t>(image->bytes_per_line) * logical_height);
  } else {
    release();
    if (logical_width <= 0 || logical_height <= 0) return true;
    // Rows are composed in the image as they are: its words must be ours.
    if (!m_image.make(m_visual, 24, logical_width, logical_height, m_shm_ok) || !m_image.holds_our_pixels()) {
      release();
      return false;
    }
    m_shm_ok = m_image.shared();
    m_logical_width = logical_width;
    m_logical_height = logical_height;
    ErrorTrap trap(m_display);
    m_pixmap = XCreatePixmap(m_display, m_window, static_cast<unsigned>(logical_width),
                             static_cast<unsigned>(logical_height), 24);
    m_gc = XCreateGC(m_display, m_pixmap, 0, nullptr);
    m_logical_picture = m_render.create_picture(m_display, m_pixmap, m_logical_format, 0, nullptr);
    if (trap.check() != 0) {  // no room in the server for the pixmap
      release();
      return false;
    }
  }
  // Window pixel (x, y) shows logical pixel (x / s, y / s): the nearest to (x + 0.5) / s. 1 / s rounded to
  // 16.16 bits moves that point by under 1/16 pixel across 8192 pixels, short of a block's edge.
  const auto shrink = static_cast<XFixed>((65536 + scale / 2) / scale);
  XTransform transform = {{{shrink, 0, 0}, {0, shrink, 0}, {0, 0, XDoubleToFixed(1.0)}}};
  m_render.set_picture_transform(m_display, m_logical_picture, &transform);
  m_render.set_picture_filter(m_display, m_logical_picture, FilterNearest, nullptr, 0);
  return true;
}

// The server reads the shared image when it handles the upload: the next frame may not be composed in it
// before then. Its completion event usually came while the frame was shown, so this seldom waits.
void ScaledSurface::wait_for_upload() {
  if (m_upload == 0) return;
  if (static_cast<long>(LastKnownRequestProcessed(m_display) - m_upload) < 0) XSync(m_display, False);
  m_upload = 0;
}

platform::Surface::Memory ScaledSurface::memory() const {
  return m_image.shared() ? Memory::display : Memory::private_buffer;
}

gfx::View ScaledSurface::pixels() {
  XImage* image = m_image.image();
  if (!image) return {};
  wait_for_upload();
  return {reinterpret_cast<gfx::Pixel*>(image->data), m_logical_width, m_logical_height,
          image->bytes_per_line / 4};
}

void ScaledSurface::present(std::span<const gfx::Rect> changed) {
  if (!m_image.image()) return;
  const gfx::Rect logical{0, 0, m_logical_width, m_logical_height};
  const gfx::Rect window{0, 0, m_width, m_height};
  const bool all = changed.empty() || m_whole_next || changed.size() > platform::kMostAreasShownApart;
  m_whole_next = false;
  const std::span<const gfx::Rect> areas = all ? std::span<const gfx::Rect>(&logical, 1) : changed;
  // Every area goes up first, then every one is enlarged: the last upload is the one waited for.
  if (const unsigned long last_put = m_image.put_areas(m_pixmap, m_gc, areas, logical)) m_upload = last_put;
  for (const gfx::Rect& r : areas) {
    const gfx::Rect shown = gfx::intersect(gfx::scale_rect(gfx::intersect(r, logical), m_scale), window);
    if (shown.empty()) continue;
    m_render.composite(m_display, PictOpSrc, m_logical_picture, None, m_window_picture, shown.left, shown.top,
                       0, 0, shown.left, shown.top, static_cast<unsigned>(shown.width()),
                       static_cast<unsigned>(shown.height()));
  }
  XFlush(m_display);
}

}  // namespace mirte::x11
