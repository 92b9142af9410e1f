/*
 * Decides for each frame where it is composed, then hands it to the outputs. The first call of
 * pixels or present makes the choice, and present drops it so that the next frame chooses afresh.
 * The frame number kept with a buffer or the private bitmap is set against m_composed to give the
 * age of its pixels.
 */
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
  // At 0, 0 and of equal size, the picture's coordinates are the buffer's, so drawing needs no
  // offset.
  const bool fits = only.surface->configured() && only.left == 0 && only.top == 0 &&
                    only.surface->pixel_width() == m_width && only.surface->pixel_height() == m_height;
  return fits ? only.surface : nullptr;
}

// Outputs come, go and change size between frames, and the compositor lets buffers go between them.
void FrameSurface::choose() {
  m_picked = true;
  m_direct = direct_output();
  m_chosen = m_direct ? m_direct->draw_buffer(m_composed) : nullptr;
  if (m_chosen) {
    m_age = age_of(m_chosen->frame(), m_composed);
    m_private = gfx::Bitmap();
    m_private_frame = ShmBuffer::kBlack;
    return;
  }
  if (m_private.width() != m_width || m_private.height() != m_height) {
    m_private = gfx::Bitmap(m_width, m_height);
    m_private_frame = ShmBuffer::kBlack;
  } else if (m_private_frame == ShmBuffer::kUnknown) {
    gfx::fill_black(m_private, m_private.bounds());
    m_private_frame = ShmBuffer::kBlack;
  }
  m_age = age_of(m_private_frame, m_composed);
}

void FrameSurface::resize(std::int32_t width, std::int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_picked = false;
  // A bitmap that keeps its size is not made anew in choose, so its old picture is marked here to
  // be blackened there.
  if (m_private_frame != ShmBuffer::kBlack) m_private_frame = ShmBuffer::kUnknown;
  for (const PlacedOutput& output : m_outputs()) output.surface->forget_frames();
}

gfx::View FrameSurface::pixels() {
  if (!m_picked) choose();
  return m_chosen ? m_chosen->pixels() : m_private.view();
}

void FrameSurface::present(std::span<const gfx::Rect> changed) {
  if (!m_picked) choose();
  m_picked = false;
  // Counted before the hand-over, so the pixels carry this frame's own number: 1 for the first.
  ++m_composed;
  if (m_chosen) {
    m_direct->present_drawn(*m_chosen, changed, m_composed);
  } else {
    m_private_frame = m_composed;
    for (const PlacedOutput& output : m_outputs())
      output.surface->present(m_private, changed, output.left, output.top);
  }
  wl_display_flush(m_display);
}

void FrameSurface::output_going(const OutputSurface* output) {
  // The chosen buffer belongs to the departing surface, so both pointers are dropped and the next
  // frame picks again.
  if (output != nullptr && output == m_direct) {
    m_picked = false;
    m_direct = nullptr;
    m_chosen = nullptr;
  }
}

}  // namespace mirte::wayland
