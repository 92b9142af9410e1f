#pragma once

// An XImage whose pixels the server reads from our memory (MIT-SHM) when it can reach it, or that is sent
// over the connection when it cannot (a remote server, one without the extension).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "gfx/bitmap.h"

namespace mirte::x11 {

// The image's pixels are our 0x00RRGGBB words in host order, so rows can be composed in it directly.
bool holds_our_pixels(const XImage* image);

class SharedImage {
 public:
  explicit SharedImage(Display* display) : m_display(display) {}
  ~SharedImage() { release(); }
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  // A black image of width x height, in shared memory when `try_shared` and the server attaches it.
  // False when no image could be made.
  bool make(Visual* visual, int depth, int width, int height, bool try_shared);
  // Lets the image go (the server's attachment first).
  void release();

  XImage* image() const { return m_image; }
  bool shared() const { return m_attached; }
  // The image's pixels are our 0x00RRGGBB words in host order, so rows can be composed in it directly.
  bool holds_our_pixels() const { return x11::holds_our_pixels(m_image); }
  // Sends `area` of the image to the same place of `drawable`. A shared image asks for the server's word
  // when it has read our memory (a completion event): returns that put's request number, for matching the
  // word and knowing when the image may be written again; 0 when nothing shared was sent.
  unsigned long put(Drawable drawable, GC gc, const gfx::Rect& area);

 private:
  Display* m_display;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_segment{};
  bool m_attached = false;  // the server has attached the image's shared memory
};

}  // namespace mirte::x11
