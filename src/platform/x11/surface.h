#pragma once

// A window's surface: frames are composed in an XImage's own pixels, shared with the server when it
// offers MIT-SHM on this machine (presenting then copies nothing of ours), otherwise sent over the
// connection. A visual whose pixels are not our 0x00RRGGBB words gets a private bitmap, converted on
// present.
// Each present is one put of the image, clipped to the changed areas: the server carries out a request
// whole before it serves another client, so nobody sees a frame half shown.
// A shared image is read by the server after present() returns: present() never waits for it. The server
// says with a completion event when it has read the image, and the image is not written again before that:
// pixels() waits for the word when it has not come yet. One image, not two that frames alternate between:
// a second would cost a whole frame more of memory, and the rare wait costs no frame, since the frame clock
// keeps a frame's time when it starts a little late.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <span>
#include <vector>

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

  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;
  // Sends the bands while the server is held for this connection alone: nobody sees the window until the
  // frame is whole. Only before the image is first needed, on a visual of our pixels.
  bool present_first(const RowPainter& paint) override;

  // Black pixels of width x height. The image itself is made when a frame is first composed or presented:
  // a first frame shown from bands needs none.
  void resize(int width, int height);
  // The next present sends the whole frame: the window lost its contents (exposed, resized).
  void invalidate() { m_whole_next = true; }
  // Takes the server's word that it has read the shared image: true when `event` is such a word.
  bool take_completion(const XEvent& event);
  // A frame was presented.
  bool shown() const { return m_shown; }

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
  bool m_shm_ok;                 // the server has MIT-SHM and attached our memory so far
  bool m_image_due = false;      // resize() asked for an image not made yet
  bool m_direct_pixels = false;  // the image's pixels are our 0x00RRGGBB words
  bool m_whole_next = true;
  int m_width = 0, m_height = 0;
  SharedImage m_image;
  int m_completion_type = -1;      // the event type of the server's word that it read a shared image
  unsigned long m_read_by = 0;     // the put whose reading of the image has not been confirmed; 0: none
  gfx::Bitmap m_converted;         // composed in when the image's pixels are not ours
  std::vector<XRectangle> m_clip;  // the last present's areas, as the put's clip
  bool m_shown = false;
};

}  // namespace mirte::x11
