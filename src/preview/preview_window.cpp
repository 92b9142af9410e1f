#include "preview/preview_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "pictures.h"

namespace mirte::preview {

std::int32_t picture_offset(std::int32_t size) {
  // The factor is a single-precision 0.5, so the product is exact for every int32 size.
  return static_cast<std::int32_t>(std::trunc(static_cast<double>(size) * 0.5f)) - TPrev::kPictureSize / 2;
}

TPrev::TPrev(platform::Platform& platform, bool has_host)
    : m_platform(platform), m_has_host(has_host), m_picture(resources::preview_picture()) {}

void TPrev::FormCreate() {
  if (!m_has_host) m_platform.show_cursor(false);
}

void TPrev::FormActivate() {
  m_platform.hide_application_window();
}

void TPrev::set_size(std::int32_t width, std::int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
}

void TPrev::FormPaint() {
  const std::int32_t scale = std::clamp(m_platform.window_scale(m_window), 1, gfx::kMaxScale);
  if (scale != m_scale) {
    m_scale = scale;
    m_enlarged_picture = gfx::Bitmap();
    if (m_scale > 1) {
      m_enlarged_picture = gfx::Bitmap(m_picture.width() * m_scale, m_picture.height() * m_scale);
      gfx::enlarge(m_picture, m_picture.bounds(), m_enlarged_picture, m_scale);
    }
  }
  PicX = picture_offset(gfx::logical_length(m_width, m_scale));
  PicY = picture_offset(gfx::logical_length(m_height, m_scale));
  if (m_frame.width() != m_width || m_frame.height() != m_height) m_frame = gfx::Bitmap(m_width, m_height);
  gfx::fill_black(m_frame, m_frame.bounds());
  if (m_scale == 1) {
    gfx::draw(m_frame, m_picture, PicX, PicY);
  } else {
    gfx::draw(m_frame, m_enlarged_picture, PicX * m_scale, PicY * m_scale);
  }
  m_platform.present(m_window, m_frame, {});
}

bool TPrev::on_event(const platform::Event& event) {
  // Once closed, events still queued behind the close find no window to draw in.
  if (m_closed) return true;
  // Events sent while the window is being created come before create_window has told us the window.
  if (m_window == 0) m_window = event.window;
  switch (event.type) {
    case platform::EventType::paint:
      FormPaint();
      return true;
    case platform::EventType::resize:
      set_size(event.x, event.y);
      FormPaint();
      return true;
    case platform::EventType::activate:
      FormActivate();
      return true;
    case platform::EventType::close_request:
    case platform::EventType::host_gone:
      m_closed = true;
      return true;
    case platform::EventType::key_down:
    case platform::EventType::mouse_down:
    case platform::EventType::mouse_move:
      return true;
    case platform::EventType::sys_command:
      return false;
  }
  return false;
}

int run_preview_window(platform::Platform& platform, TPrev& prev, std::int32_t width, std::int32_t height) {
  prev.set_size(width, height);
  // A window closed or lost while it was being created has nothing left to paint.
  if (!prev.closed()) prev.FormPaint();
  for (;;) {
    platform.dispatch_events();
    if (prev.closed()) break;
    platform.wait_for_event(std::numeric_limits<std::uint32_t>::max());
  }
  return 0;
}

}  // namespace mirte::preview
