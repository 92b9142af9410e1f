#pragma once

// An XImage whose pixels the server reads from our memory (MIT-SHM) when it can reach it, or that is sent
// over the connection when it cannot (a remote server, one without the extension).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <span>

#include "gfx/bitmap.h"
#include "platform/x11/extension_calls.h"

namespace mirte::x11 {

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
  bool shared() const { return m_shm != nullptr; }
  // The image's pixels are our 0x00RRGGBB words in host order, so rows can be composed in it directly.
  bool holds_our_pixels() const;
  // Sends `area` of the image to the same place of `drawable`; with `notify`, the server reports when it
  // has read shared memory (a completion event).
  void put(Drawable drawable, GC gc, const gfx::Rect& area, bool notify);
  // Sends each of `areas`, cut to `bounds`, to the same place of `drawable`. Only the last put asks for the
  // server's word: it reads the puts in order. Returns that put's request number, for matching the word
  // and knowing when the image may be written again; 0 when nothing shared was sent.
  unsigned long put_areas(Drawable drawable, GC gc, std::span<const gfx::Rect> areas, const gfx::Rect& bounds);

 private:
  Display* m_display;
  XImage* m_image = nullptr;
  XShmSegmentInfo m_segment{};
  const ShmCalls* m_shm = nullptr;  // MIT-SHM's calls while the image is attached; null otherwise
};

}  // namespace mirte::x11
