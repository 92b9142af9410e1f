#include "preview/preview_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/canvas.h"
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
  PicX = picture_offset(m_width);
  PicY = picture_offset(m_height);
  platform::Surface* surface = m_platform.surface(m_window, m_width, m_height);
  if (!surface) return;
  const gfx::View frame = surface->pixels();
  gfx::draw(frame, m_picture, PicX, PicY);
  surface->present({});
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
