#pragma once

// A window's surface: frames are composed in an XImage's own pixels, shared with the server when it
// offers MIT-SHM on this machine (presenting then copies nothing of ours), otherwise sent over the
// connection. A visual whose pixels are not our 0x00RRGGBB words gets a private bitmap, converted on
// present.
// A shared image is read by the server after present() returns: present() never waits for it. The server
// says with a completion event when it has read the image, and the image is not written again before that:
// pixels() waits for the word when it has not come yet. One image, not two that frames alternate between:
// a second would cost a whole frame more of memory (31.6 MiB at 3840x2160), and the rare wait costs no
// frame, since the frame clock keeps a frame's time when it starts a little late.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <span>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "platform/x11/shared_image.h"

namespace mirte::x11 {

class WindowSurface final : public platform::Surface {
 public:
  // `visual` and `depth` are the window's, as read when it was made or lent.
  WindowSurface(Display* display, Window window, Visual* visual, int depth);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  Memory memory() const override;
  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;

  // Black pixels of width x height. The image itself is made when a frame is first composed or presented:
  // a first picture sent apart needs none, and its shared memory and the MIT-SHM queries come after it.
  void resize(int width, int height);
  // The next present sends the whole frame: the window lost its contents (exposed, resized).
  void invalidate() { m_whole_next = true; }
  bool uses_shm() const { return m_image.shared(); }
  // Takes the server's word that it has read the shared image: true when `event` is such a word.
  bool take_completion(const XEvent& event);
  // Something was presented, first picture or frame.
  bool shown() const { return m_shown; }

  // The first frame as drawing requests over the window's black background (surface_first_picture.cpp):
  // no image's memory is touched and only the lit pixels and the chicks' areas are sent.
  bool takes_first_picture() const override;
  void present_first(const gfx::SparsePicture& picture) override;
  // The window shows its black background until drawn in: ours does, a host's may not.
  void set_starts_black(bool black) { m_starts_black = black; }

 private:
  void convert_area(const gfx::Rect& area);
  // Makes the image resize() asked for, if it is not made yet; false when there is none.
  bool make_image();
  // Returns once the server no longer reads the image, so that it may be written.
  void finish_reading();
  bool completes_read(const XEvent& event) const;

  Display* m_display;
  Window m_window;
  GC m_gc;
  Visual* m_visual;
  int m_depth;
  bool m_shm_ok = true;          // MIT-SHM worked so far (or was not asked about yet)
  bool m_shm_asked = false;      // the server was asked whether it has MIT-SHM
  bool m_image_due = false;      // resize() asked for an image not made yet
  bool m_direct_pixels = false;  // the image's pixels are our 0x00RRGGBB words
  bool m_whole_next = true;
  int m_width = 0, m_height = 0;
  SharedImage m_image;
  int m_completion_type = -1;   // the event type of the server's word that it read a shared image
  unsigned long m_read_by = 0;  // the put whose reading of the image has not been confirmed; 0: none
  gfx::Bitmap m_converted;      // composed in when the image's pixels are not ours
  bool m_starts_black = false;
  bool m_shown = false;  // something was presented
};

}  // namespace mirte::x11
