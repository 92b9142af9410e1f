#include "platform/wayland/frame_surface.h"

#include <utility>

#include "gfx/canvas.h"

namespace mirte::wayland {

FrameSurface::FrameSurface(wl_display* display, std::function<std::vector<PlacedOutput>()> outputs)
    : m_display(display), m_outputs(std::move(outputs)) {}

// The one output that shows the whole picture, pixel for pixel; null when there are several, or its
// size is not yet the picture's.
OutputSurface* FrameSurface::direct_output() const {
  if (m_width <= 0 || m_height <= 0) return nullptr;
  const std::vector<PlacedOutput> outputs = m_outputs();
  if (outputs.size() != 1) return nullptr;
  const PlacedOutput& only = outputs.front();
  const bool fits = only.surface->configured() && only.left == 0 && only.top == 0 &&
                    only.surface->pixel_width() == m_width && only.surface->pixel_height() == m_height;
  return fits ? only.surface : nullptr;
}

// Moves the newest frame to where the next one is composed: `direct`'s buffers, or a private bitmap.
void FrameSurface::compose_in(OutputSurface* direct) {
  gfx::Bitmap newest = m_direct ? gfx::Bitmap::copy_of(m_direct->newest()) : std::move(m_private);
  if (m_direct) m_direct->start_black();
  m_direct = direct;
  m_private = gfx::Bitmap();
  if (m_direct) {
    m_direct->start_black();
    gfx::copy_rect(newest, m_direct->draw_buffer(), newest.bounds());
  } else {
    m_private = gfx::Bitmap(m_width, m_height);
    gfx::copy_rect(newest, m_private, newest.bounds());
  }
}

void FrameSurface::resize(std::int32_t width, std::int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  if (m_direct) {
    m_direct->start_black();
  } else {
    m_private = gfx::Bitmap(m_width, m_height);
  }
}

gfx::View FrameSurface::pixels() {
  // Outputs come, go and change size between frames.
  if (OutputSurface* direct = direct_output(); direct != m_direct) compose_in(direct);
  return m_direct ? m_direct->draw_buffer() : m_private.view();
}

void FrameSurface::present(std::span<const gfx::Rect> changed) {
  if (m_direct) {
    m_direct->present_drawn(changed);
  } else {
    for (const PlacedOutput& output : m_outputs()) output.surface->present(m_private, changed, output.left, output.top);
  }
  wl_display_flush(m_display);
}

void FrameSurface::output_going(const OutputSurface* output) {
  if (output == nullptr || output != m_direct) return;
  compose_in(nullptr);
}

}  // namespace mirte::wayland
