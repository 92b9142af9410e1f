/*
 * Holds a window's frame in a DIB section that is filled through pixels() and copied to the window
 * by present(), and separately copies the screen into a bitmap. resize() gives the surface its
 * size, so it comes before any drawing. The section and its memory DC are made and dropped
 * together, so a null m_section alone tells the other methods that there is nothing to blit;
 * pixels() then hands out m_fallback.
 */
#include "platform/win32/surface.h"

#include <algorithm>
#include <cstring>

namespace mirte::win32 {
namespace {

// A top-down (negative height) 32-bit DIB: row 0 first, pixels as B, G, R, unused bytes.
BITMAPINFO top_down_info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

WindowSurface::~WindowSurface() {
  release();
}

// The old bitmap goes back into the DC first, because GDI does not delete a bitmap that is still
// selected. The nulled handles make a second call do nothing.
void WindowSurface::release() {
  if (m_memory_dc) {
    SelectObject(m_memory_dc, m_old_bitmap);
    DeleteDC(m_memory_dc);
  }
  if (m_section) DeleteObject(m_section);
  m_memory_dc = nullptr;
  m_section = nullptr;
  m_bits = nullptr;
  m_width = m_height = 0;
}

bool WindowSurface::ensure_section(int width, int height) {
  if (m_section && width == m_width && height == m_height) return true;
  // The old section goes before a new one is tried, so a failure leaves none. Views taken from
  // pixels() earlier must not be used after this.
  release();
  if (width <= 0 || height <= 0) return false;
  const BITMAPINFO info = top_down_info(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return false;
  m_memory_dc = CreateCompatibleDC(nullptr);
  if (!m_memory_dc) {
    DeleteObject(section);
    return false;
  }
  m_section = section;
  m_old_bitmap = SelectObject(m_memory_dc, m_section);
  m_bits = static_cast<gfx::Pixel*>(bits);
  m_width = width;
  m_height = height;
  return true;
}

void WindowSurface::resize(int width, int height) {
  // Worked out before ensure_section() updates m_width and m_height, after which the sizes would
  // match even for a new section.
  const bool reused = m_section && width == m_width && height == m_height;
  m_fallback = gfx::Bitmap();
  if (!ensure_section(width, height)) {
    m_fallback = gfx::Bitmap(width, height);
    return;
  }
  // A new section is black already; one kept may hold a frame.
  if (reused) std::fill_n(m_bits, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
}

gfx::View WindowSurface::pixels() {
  if (!m_section) return m_fallback;
  return {m_bits, m_width, m_height, m_width};
}

void WindowSurface::present(std::span<const gfx::Rect> changed) {
  if (!m_section) return;
  GdiFlush();  // drawing into the section by hand must reach it before the blit reads it
  HDC dc = GetDC(m_window);
  if (!dc) return;
  // An empty list, or one longer than kMostAreasShownApart, copies the whole frame in one blit.
  if (changed.empty() || changed.size() > platform::kMostAreasShownApart) {
    BitBlt(dc, 0, 0, m_width, m_height, m_memory_dc, 0, 0, SRCCOPY);
  } else {
    for (const gfx::Rect& r : changed) {
      BitBlt(dc, r.left, r.top, r.width(), r.height(), m_memory_dc, r.left, r.top, SRCCOPY);
    }
  }
  ReleaseDC(m_window, dc);
}

bool capture_screen_pixels(gfx::Bitmap& into) {
  // Left and top are negative when a monitor lies to the left of or above the primary one.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = std::min(GetSystemMetrics(SM_CXVIRTUALSCREEN), into.width());
  const int height = std::min(GetSystemMetrics(SM_CYVIRTUALSCREEN), into.height());
  if (width <= 0 || height <= 0) return false;

  const BITMAPINFO info = top_down_info(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(memory, section);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT) != 0;
  GdiFlush();
  if (copied) {
    const auto* pixels = static_cast<const gfx::Pixel*>(bits);
    for (int y = 0; y < height; ++y) {
      gfx::Pixel* out = into.row(y);
      const gfx::Pixel* in = pixels + static_cast<std::ptrdiff_t>(y) * width;
      // The fourth byte carries no colour, so it is cleared: 0xFF102030 is stored as 0x00102030.
      for (int x = 0; x < width; ++x) out[x] = in[x] & 0xFFFFFFu;
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(section);
  return copied;
}

}  // namespace mirte::win32
