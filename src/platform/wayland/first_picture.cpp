// A saver surface's first frame on Wayland: the picture over black in a buffer written through its file,
// committed before any frame is composed. At start-up each page of a full screen's memory costs the kernel
// a new page; written as a file it costs less than faulted in through a mapping, and the saver maps the
// buffer only when a later frame is composed in it.
#include "platform/wayland/frame_surface.h"
#include "platform/wayland/output_surface.h"

namespace mirte::wayland {

bool OutputSurface::takes_first_picture() const {
  if (!m_configured || m_width <= 0 || m_height <= 0 || m_untaken) return false;
  for (const auto& buffer : m_buffers) {
    if (buffer) return false;  // something was shown already
  }
  return true;
}

bool OutputSurface::present_first(const gfx::SparsePicture& picture, std::uint64_t frame) {
  if (picture.width != pixel_width() || picture.height != pixel_height()) return false;
  std::unique_ptr<ShmBuffer> buffer = ShmBuffer::create_written(m_globals.shm, picture);
  if (!buffer) return false;
  buffer->set_frame(frame);
  // Should the picture be presented whole from a bitmap (present), all of it is copied.
  const gfx::Rect whole{0, 0, picture.width, picture.height};
  buffer->add_stale({&whole, 1});
  keep(m_buffers[0], std::move(buffer));
  m_damage.assign(1, whole);
  m_whole_next = false;
  commit(*m_buffers[0]);
  return true;
}

bool FrameSurface::takes_first_picture() const {
  const OutputSurface* direct = direct_output();
  return direct && direct->takes_first_picture();
}

void FrameSurface::present_first(const gfx::SparsePicture& picture) {
  m_kept_first = false;
  OutputSurface* direct = direct_output();
  if (direct && direct->present_first(picture, m_composed + 1)) {
    ++m_composed;
    m_kept_first = true;
  }
  m_picked = false;
  wl_display_flush(m_display);
}

}  // namespace mirte::wayland
