#include "platform/x11/shared_image.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdlib>

#include "platform/x11/connection.h"

namespace mirte::x11 {

bool SharedImage::make(Visual* visual, int depth, int width, int height, bool try_shared) {
  release();
  if (try_shared) {
    m_image = XShmCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &m_segment,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (m_image) {
      m_segment.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
      if (m_segment.shmid >= 0) {
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        if (m_segment.shmaddr == reinterpret_cast<char*>(-1)) m_segment.shmaddr = m_image->data = nullptr;
        if (m_segment.shmaddr) {
          // Every page at once: the first frame writes stars all over the image, and the server reads all
          // of it, and taking the pages one fault at a time would cost the first picture several times more.
          madvise(m_segment.shmaddr, static_cast<size_t>(m_image->bytes_per_line) * height,
                  MADV_POPULATE_WRITE);
          m_segment.readOnly = True;
          // A remote server, or one that may not reach our memory, refuses the attach.
          ErrorTrap trap(m_display);
          XShmAttach(m_display, &m_segment);
          m_attached = trap.check() == 0;
        }
        // Gone with the last detach, even if we crash.
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
      }
      if (!m_attached) release();
    }
  }
  if (!m_image) {
    m_image = XCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!m_image) return false;
    m_image->data = static_cast<char*>(std::calloc(static_cast<size_t>(m_image->bytes_per_line), height));
    if (!m_image->data) {
      release();
      return false;
    }
  }
  return true;
}

void SharedImage::release() {
  if (!m_image) return;
  if (m_attached) {
    XShmDetach(m_display, &m_segment);
    // The server must have handled the detach before the memory is unmapped here.
    XSync(m_display, False);
    m_attached = false;
  }
  if (m_segment.shmaddr) {
    shmdt(m_segment.shmaddr);
    m_segment.shmaddr = nullptr;
    // XDestroyImage would otherwise call free on shared memory.
    m_image->data = nullptr;
  }
  XDestroyImage(m_image);  // frees data when it came from calloc
  m_image = nullptr;
}

bool holds_our_pixels(const XImage* image) {
  const int probe = 1;
  const bool host_lsb = *reinterpret_cast<const char*>(&probe) == 1;
  return image && image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
         image->blue_mask == 0xFF && (image->byte_order == LSBFirst) == host_lsb &&
         image->bytes_per_line % 4 == 0;
}

unsigned long SharedImage::put(Drawable drawable, GC gc, const gfx::Rect& area) {
  const auto width = static_cast<unsigned>(area.width()), height = static_cast<unsigned>(area.height());
  if (!m_attached) {
    XPutImage(m_display, drawable, gc, m_image, area.left, area.top, area.left, area.top, width, height);
    return 0;
  }
  const unsigned long request = NextRequest(m_display);
  XShmPutImage(m_display, drawable, gc, m_image, area.left, area.top, area.left, area.top, width, height,
               True);
  return request;
}

}  // namespace mirte::x11
