#pragma once

// Shows bitmaps on one window: through a shared-memory image when the server offers MIT-SHM on this
// machine, otherwise through an ordinary image sent over the connection.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <span>

#include "gfx/bitmap.h"

namespace mirte::x11 {

class Presenter {
 public:
  Presenter(Display* display, Window window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Sends the listed areas of `frame` (all of it when `changed` is empty) to the window at (0, 0).
  void present(const gfx::Bitmap& frame, std::span<const gfx::Rect> changed);
  // Pixels the image itself uses, for composing frames in place (nothing to copy when presenting them);
  // a plain bitmap when the image's pixel layout is not ours.
  gfx::Bitmap frame_memory(int width, int height);
  // The next present sends the whole frame: the window lost its contents (exposed, resized).
  void invalidate() { m_whole_next = true; }
  bool uses_shm() const { return m_shm_ok; }

 private:
  bool ensure_image(int width, int height);
  void release_image();
  void copy_area(const gfx::Bitmap& frame, const gfx::Rect& area);
  void put_area(const gfx::Rect& area);

  Display* m_display;
  Window m_window;
  GC m_gc;
  Visual* m_visual;
  int m_depth;
  bool m_shm_ok;                 // MIT-SHM worked so far
  bool m_direct_pixels = false;  // the image's pixels are our 0x00RRGGBB words
  bool m_whole_next = true;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_shm{};
  bool m_shm_attached = false;
};

}  // namespace mirte::x11
