#pragma once

// A window's surface: a top-down 32-bit DIB section, whose pixels are our 0x00RRGGBB words, so frames
// composed straight into it are shown by one BitBlt per changed area, with nothing to convert.

#include <windows.h>

#include <span>

#include "gfx/bitmap.h"
#include "platform/platform.h"

namespace mirte::win32 {

class WindowSurface final : public platform::Surface {
 public:
  explicit WindowSurface(HWND window) : m_window(window) {}
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;

  // Black pixels of width x height.
  void resize(int width, int height);

 private:
  bool ensure_section(int width, int height);
  void release();

  HWND m_window;
  HDC m_memory_dc = nullptr;
  HBITMAP m_section = nullptr;
  HGDIOBJ m_old_bitmap = nullptr;
  gfx::Pixel* m_bits = nullptr;
  int m_width = 0, m_height = 0;
  gfx::Bitmap m_fallback;
};

// Copies the screen's pixels from its top-left corner (the virtual screen's, every monitor) into
// `into` at (0, 0), as many as both hold. False when the screen cannot be read.
bool capture_screen_pixels(gfx::Bitmap& into);

}  // namespace mirte::win32
