/*
 * Shows a still picture centred on black, painted first by start() and afterwards only when an
 * event asks. Paint and resize events lead to paint(), which fetches a surface of the stored size,
 * brings the enlarged copy of the picture up to date, composes the frame and presents it. A close
 * request or a lost host only sets m_closed; later events are then swallowed and start() no longer
 * paints.
 */
#include "preview/preview_window.h"

#include <algorithm>
#include <cmath>

#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "pictures.h"

namespace mirte::preview {

// A size of 101 gives 50 - 32 = 18. A size of 40 gives 20 - 32 = -12: the picture starts outside
// the frame and loses its edges.
std::int32_t picture_offset(std::int32_t size) {
  // The factor is a single-precision 0.5, so the product is exact for every int32 size.
  return static_cast<std::int32_t>(std::trunc(static_cast<double>(size) * 0.5f)) - kPictureSize / 2;
}

PicturePosition compose_preview(gfx::View frame, const gfx::Bitmap& picture, std::int32_t scale) {
  scale = std::max(scale, 1);
  // Centring is done in logical pixels and multiplied back for drawing: at scale 2 a frame 305
  // wide counts as 153, so x is 76 - 32 = 44 and the picture is drawn at 88.
  const PicturePosition at{picture_offset(gfx::logical_length(frame.width(), scale)),
                           picture_offset(gfx::logical_length(frame.height(), scale))};
  gfx::fill_black(frame, frame.bounds());
  gfx::draw(frame, picture, at.x * scale, at.y * scale);
  return at;
}

PreviewWindow::PreviewWindow(platform::Platform& platform, bool has_host)
    : m_platform(platform), m_has_host(has_host), m_picture(resources::preview_picture()) {}

void PreviewWindow::create() {
  if (!m_has_host) m_platform.show_cursor(false);
}

void PreviewWindow::start(std::int32_t width, std::int32_t height) {
  set_size(width, height);
  if (!m_closed) paint();
}

void PreviewWindow::set_size(std::int32_t width, std::int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
}

void PreviewWindow::paint() {
  platform::Surface* surface = m_platform.surface(m_window, m_width, m_height);
  if (!surface) return;
  const std::int32_t scale = std::clamp(m_platform.window_scale(m_window), 1, gfx::kMaxScale);
  // The enlarged copy is kept between paints and rebuilt only when the scale changes. m_scale
  // starts at 1, which matches the empty copy.
  if (scale != m_scale) {
    m_scale = scale;
    m_enlarged_picture = gfx::Bitmap();
    if (m_scale > 1) {
      m_enlarged_picture = gfx::Bitmap(m_picture.width() * m_scale, m_picture.height() * m_scale);
      gfx::enlarge(m_picture, m_picture.bounds(), m_enlarged_picture, m_scale);
    }
  }
  m_picture_position =
      compose_preview(surface->pixels(), m_scale == 1 ? m_picture : m_enlarged_picture, m_scale);
  surface->present({});
}

std::optional<std::uint32_t> PreviewWindow::tick(std::uint32_t) {
  return std::nullopt;
}

bool PreviewWindow::on_event(const platform::Event& event) {
  // Once closed, events still queued behind the close find no window to draw in.
  if (m_closed) return true;
  // Events sent while the window is being created come before create_window has told us the window.
  if (m_window == 0) m_window = event.window;
  switch (event.type) {
    case platform::EventType::paint:
      paint();
      return true;
    case platform::EventType::resize:
      set_size(event.x, event.y);
      paint();
      return true;
    case platform::EventType::close_request:
    case platform::EventType::host_gone:
      m_closed = true;
      return true;
    case platform::EventType::key_down:
    case platform::EventType::mouse_down:
    case platform::EventType::mouse_move:
      return true;
  }
  return false;
}

}  // namespace mirte::preview
