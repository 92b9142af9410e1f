// A saver surface's first frame on Wayland: the picture over black in a buffer of its own (first_buffer.h),
// committed before any frame is composed in the surface's buffers.
#include <sys/mman.h>
#include <unistd.h>

#include "platform/wayland/first_buffer.h"
#include "platform/wayland/frame_surface.h"
#include "platform/wayland/output_surface.h"

namespace mirte::wayland {
namespace {

// Rows written at once: a few hundred kilobytes, in the cache, at any width.
constexpr std::int32_t kBandBytes = 256 * 1024;

}  // namespace

const wl_buffer_listener FirstBuffer::kListener = {.release = &FirstBuffer::on_release};

FirstBuffer::FirstBuffer(wl_buffer* buffer) : m_buffer(buffer) {}

FirstBuffer::~FirstBuffer() {
  if (m_buffer) wl_buffer_destroy(m_buffer);
}

// Served: the compositor holds another buffer now, and this one's memory can go.
void FirstBuffer::on_release(void* data, wl_buffer* buffer) {
  wl_buffer_destroy(buffer);
  static_cast<FirstBuffer*>(data)->m_buffer = nullptr;
}

std::unique_ptr<FirstBuffer> FirstBuffer::create(wl_shm* shm, const gfx::SparsePicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return nullptr;
  const std::int32_t stride = picture.width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height);
  const int fd = memfd_create("mirte-first-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
  gfx::draw_sparse_bands(picture, std::max(kBandBytes / stride, 1), [&](std::int32_t top, gfx::ConstView band) {
    const auto bytes = static_cast<std::size_t>(band.height()) * static_cast<std::size_t>(stride);
    const auto offset = static_cast<off_t>(top) * stride;
    for (std::size_t done = 0; written && done < bytes;) {
      const ssize_t n = pwrite(fd, reinterpret_cast<const char*>(band.row(0)) + done, bytes - done,
                               offset + static_cast<off_t>(done));
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
  });
  if (!written) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, picture.width, picture.height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor keeps its own reference to the memory
  auto result = std::unique_ptr<FirstBuffer>(new FirstBuffer(buffer));
  wl_buffer_add_listener(buffer, &kListener, result.get());
  return result;
}

bool OutputSurface::takes_first_picture() const {
  if (!m_configured || m_width <= 0 || m_height <= 0 || m_first || m_frame) return false;
  for (const auto& buffer : m_buffers) {
    if (buffer) return false;  // something was shown already
  }
  return true;
}

void OutputSurface::present_first(const gfx::SparsePicture& picture) {
  m_first = FirstBuffer::create(m_globals.shm, picture);
  if (!m_first) return;
  wl_surface_attach(m_surface, m_first->buffer(), 0, 0);
  if (m_globals.compositor_version >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    wl_surface_set_buffer_scale(m_surface, m_scale);
  if (m_globals.compositor_version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(m_surface, 0, 0, picture.width, picture.height);
  } else {
    wl_surface_damage(m_surface, 0, 0, m_width, m_height);
  }
  m_frame = wl_surface_frame(m_surface);
  wl_callback_add_listener(m_frame, &kFrameListener, this);
  wl_surface_commit(m_surface);
}

bool FrameSurface::takes_first_picture() const {
  const OutputSurface* direct = direct_output();
  return direct && direct->takes_first_picture();
}

void FrameSurface::present_first(const gfx::SparsePicture& picture) {
  direct_output()->present_first(picture);
  wl_display_flush(m_display);
}

}  // namespace mirte::wayland
