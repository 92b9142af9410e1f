#pragma once

// A window's surface: frames are composed in an XImage's own pixels, shared with the server when it
// offers MIT-SHM on this machine (presenting then copies nothing of ours), otherwise sent over the
// connection. A visual whose pixels are not our 0x00RRGGBB words gets a private bitmap, converted on
// present.
// A shared image is read by the server after present() returns: present() never waits for it. The server
// tells us with a completion event when it has read the image, and the image is not written again before
// that (pixels() waits for it when it has not come yet, which at a frame period's distance is rare).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <span>

#include "gfx/bitmap.h"
#include "platform/platform.h"

namespace mirte::x11 {

class WindowSurface final : public platform::Surface {
 public:
  WindowSurface(Display* display, Window window);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  Memory memory() const override;
  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;

  // Black pixels of width x height.
  void resize(int width, int height);
  // The next present sends the whole frame: the window lost its contents (exposed, resized).
  void invalidate() { m_whole_next = true; }
  bool uses_shm() const { return m_shm_attached; }
  // Takes the server's word that it has read the shared image: true when `event` is that word.
  bool take_completion(const XEvent& event);

 private:
  bool ensure_image(int width, int height);
  void release_image();
  void convert_area(const gfx::Rect& area);
  void put_area(const gfx::Rect& area, bool last);
  // Returns once the server no longer reads the image, so that it may be written.
  void finish_reading();

  Display* m_display;
  Window m_window;
  GC m_gc;
  Visual* m_visual;
  int m_depth;
  bool m_shm_ok;                 // MIT-SHM worked so far
  bool m_direct_pixels = false;  // the image's pixels are our 0x00RRGGBB words
  bool m_whole_next = true;
  bool m_image_reused = false;  // the last ensure_image kept the image it had
  int m_width = 0, m_height = 0;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_shm{};
  bool m_shm_attached = false;
  int m_completion_type = -1;  // the event type of the server's word that it read a shared image
  bool m_being_read = false;   // a present's image has been sent and its completion has not come
  gfx::Bitmap m_converted;  // composed in when the image's pixels are not ours
};

}  // namespace mirte::x11
