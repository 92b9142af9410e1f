#pragma once

// Shows bitmaps on one window through a top-down 32-bit DIB section: its pixels are our 0x00RRGGBB
// words, so frames composed straight into it are shown by one BitBlt each, with nothing to convert.

#include <windows.h>

#include <span>

#include "gfx/bitmap.h"

namespace mirte::win32 {

class Presenter {
 public:
  explicit Presenter(HWND window) : m_window(window) {}
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The section's own pixels, width x height, for composing frames in place; a plain bitmap when no
  // section can be made (out of memory), which present then copies.
  gfx::Bitmap frame_memory(int width, int height);
  // Copies the listed areas of `frame` (all of it when `changed` is empty) to the window at (0, 0).
  void present(const gfx::Bitmap& frame, std::span<const gfx::Rect> changed);

 private:
  bool ensure_section(int width, int height);
  void release();

  HWND m_window;
  HDC m_memory_dc = nullptr;
  HBITMAP m_section = nullptr;
  HGDIOBJ m_old_bitmap = nullptr;
  gfx::Pixel* m_bits = nullptr;
  int m_width = 0, m_height = 0;
};

// Copies the screen's pixels from its top-left corner (the virtual screen's, every monitor) into
// `into` at (0, 0), as many as both hold. False when the screen cannot be read.
bool capture_screen_pixels(gfx::Bitmap& into);

}  // namespace mirte::win32
