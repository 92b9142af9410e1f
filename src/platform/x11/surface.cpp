#include "platform/x11/surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/x11/connection.h"

namespace mirte::x11 {
namespace {

gfx::Rect clip(const gfx::Rect& r, int width, int height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

}  // namespace

WindowSurface::WindowSurface(Display* display, Window window)
    : m_display(display), m_window(window), m_gc(XCreateGC(display, window, 0, nullptr)) {
  XWindowAttributes attributes{};
  ErrorTrap trap(display);
  if (XGetWindowAttributes(display, window, &attributes) && trap.check() == 0) {
    m_visual = attributes.visual;
    m_depth = attributes.depth;
  } else {
    // The window is gone already; nothing will show, but nothing may break either.
    m_visual = DefaultVisual(display, DefaultScreen(display));
    m_depth = DefaultDepth(display, DefaultScreen(display));
  }
  m_shm_ok = XShmQueryExtension(display) != False;
}

WindowSurface::~WindowSurface() {
  release_image();
  XFreeGC(m_display, m_gc);
}

void WindowSurface::release_image() {
  if (!m_image) return;
  if (m_shm_attached) {
    XShmDetach(m_display, &m_shm);
    XSync(m_display, False);
    m_shm_attached = false;
  }
  if (m_shm.shmaddr) {
    shmdt(m_shm.shmaddr);
    m_shm.shmaddr = nullptr;
    m_image->data = nullptr;
  }
  XDestroyImage(m_image);  // frees data when it came from malloc
  m_image = nullptr;
}

// Makes an image of width x height, shared with the server when possible; keeps one of that size.
bool WindowSurface::ensure_image(int width, int height) {
  m_image_reused = m_image && m_image->width == width && m_image->height == height;
  if (m_image_reused) return true;
  release_image();
  m_whole_next = true;
  if (m_shm_ok) {
    m_image = XShmCreateImage(m_display, m_visual, m_depth, ZPixmap, nullptr, &m_shm, width, height);
    if (m_image) {
      m_shm.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
      if (m_shm.shmid >= 0) {
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        if (m_shm.shmaddr == reinterpret_cast<char*>(-1)) m_shm.shmaddr = m_image->data = nullptr;
      }
      if (m_shm.shmaddr) {
        m_shm.readOnly = False;
        // A remote server, or one that may not reach our memory, refuses the attach.
        ErrorTrap trap(m_display);
        XShmAttach(m_display, &m_shm);
        m_shm_attached = trap.check() == 0;
      }
      // Marked for removal now: it goes away with the last detach, even if we crash.
      if (m_shm.shmid >= 0) shmctl(m_shm.shmid, IPC_RMID, nullptr);
      if (!m_shm_attached) {
        if (m_shm.shmaddr) shmdt(m_shm.shmaddr);
        m_shm.shmaddr = nullptr;
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
        m_shm_ok = false;
      }
    } else {
      m_shm_ok = false;
    }
  }
  if (!m_image) {
    m_image = XCreateImage(m_display, m_visual, m_depth, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!m_image) return false;
    m_image->data = static_cast<char*>(std::calloc(static_cast<size_t>(m_image->bytes_per_line), height));
    if (!m_image->data) {
      XDestroyImage(m_image);
      m_image = nullptr;
      return false;
    }
  }
  // Our words are in host order; the image's must be too for rows to be copied as they are.
  const int probe = 1;
  const bool host_lsb = *reinterpret_cast<const char*>(&probe) == 1;
  m_direct_pixels = m_image->bits_per_pixel == 32 && m_image->red_mask == 0xFF0000 &&
                    m_image->green_mask == 0xFF00 && m_image->blue_mask == 0xFF &&
                    (m_image->byte_order == LSBFirst) == host_lsb;
  return true;
}

platform::Surface::Memory WindowSurface::memory() const {
  return m_shm_attached && m_direct_pixels ? Memory::display : Memory::private_buffer;
}

void WindowSurface::resize(int width, int height) {
  m_whole_next = true;
  m_converted = gfx::Bitmap();
  if (width <= 0 || height <= 0 || !ensure_image(width, height)) {
    release_image();
    m_width = m_height = 0;
    return;
  }
  m_width = width;
  m_height = height;
  if (!m_direct_pixels) {
    m_converted = gfx::Bitmap(width, height);
    return;
  }
  // A new image is black already (fresh shared pages, calloc); one kept may hold a frame.
  if (m_image_reused) std::memset(m_image->data, 0, static_cast<size_t>(m_image->bytes_per_line) * height);
}

gfx::View WindowSurface::pixels() {
  if (!m_direct_pixels) return m_converted;
  if (!m_image) return {};
  return {reinterpret_cast<gfx::Pixel*>(m_image->data), m_width, m_height, m_image->bytes_per_line / 4};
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
  for (int y = area.top; y < area.bottom; ++y) {
    const gfx::Pixel* source = m_converted.row(y);
    for (int x = area.left; x < area.right; ++x) {
      const gfx::Pixel p = source[x];
      const unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      XPutPixel(m_image, x, y,
                scale(r, m_image->red_mask) | scale(g, m_image->green_mask) | scale(b, m_image->blue_mask));
    }
  }
}

void WindowSurface::put_area(const gfx::Rect& area) {
  if (m_shm_attached) {
    XShmPutImage(m_display, m_window, m_gc, m_image, area.left, area.top, area.left, area.top,
                 static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), False);
  } else {
    XPutImage(m_display, m_window, m_gc, m_image, area.left, area.top, area.left, area.top,
              static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
  }
}

void WindowSurface::present(std::span<const gfx::Rect> changed) {
  if (!m_image || m_width <= 0 || m_height <= 0) return;
  m_shown = true;
  const gfx::Rect whole{0, 0, m_width, m_height};
  const bool all = changed.empty() || m_whole_next || changed.size() > platform::kMostAreasShownApart;
  m_whole_next = false;
  const std::span<const gfx::Rect> areas = all ? std::span<const gfx::Rect>(&whole, 1) : changed;
  for (const gfx::Rect& r : areas) {
    const gfx::Rect area = clip(r, m_width, m_height);
    if (area.empty()) continue;
    if (!m_direct_pixels) convert_area(area);
    put_area(area);
  }
  // The server reads shared memory after the request arrives; wait so the next frame cannot tear
  // this one. Without shared memory a flush is enough.
  if (m_shm_attached) {
    XSync(m_display, False);
  } else {
    XFlush(m_display);
  }
}

}  // namespace mirte::x11
