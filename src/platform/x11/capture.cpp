#include "platform/x11/capture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/x11/connection.h"

namespace mirte::x11 {
namespace {

// One colour channel of an image pixel, scaled to 0..255.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<unsigned>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

Pixmap pixmap_property(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap found = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_PIXMAP, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    if (type == XA_PIXMAP && format == 32 && items == 1) found = *reinterpret_cast<Pixmap*>(data);
    XFree(data);
  }
  return found;
}

}  // namespace

bool capture_drawable(Display* display, Drawable source, gfx::Bitmap& into) {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  ErrorTrap trap(display);
  if (!XGetGeometry(display, source, &root, &x, &y, &width, &height, &border, &depth) || trap.check())
    return false;
  const int w = std::min<int>(static_cast<int>(width), into.width());
  const int h = std::min<int>(static_cast<int>(height), into.height());
  if (w <= 0 || h <= 0) return false;
  XImage* image = XGetImage(display, source, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image || trap.check()) {
    if (image) XDestroyImage(image);
    return false;
  }
  // An image of a pixmap carries no visual, so no colour masks: a pixmap of the screen's depth uses
  // the screen's visual.
  if (image->red_mask == 0 && image->green_mask == 0 && image->blue_mask == 0) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    image->red_mask = visual->red_mask;
    image->green_mask = visual->green_mask;
    image->blue_mask = visual->blue_mask;
  }
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  // The usual case, 32-bit pixels in our own byte order, is read a row at a time: a pixel at a time through
  // XGetPixel costs a function call each, which at 3840 x 2160 is most of the saver's start.
  const int native_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (direct && image->byte_order == native_order) {
    for (int row = 0; row < h; ++row) {
      const char* in = image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
      gfx::Pixel* out = into.row(row);
      std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(gfx::Pixel));
      for (int col = 0; col < w; ++col) out[col] &= 0xFFFFFF;
    }
    XDestroyImage(image);
    return true;
  }
  for (int row = 0; row < h; ++row) {
    gfx::Pixel* out = into.row(row);
    for (int col = 0; col < w; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      out[col] = direct ? static_cast<gfx::Pixel>(p & 0xFFFFFF)
                        : gfx::rgb(static_cast<std::uint8_t>(channel(p, image->red_mask)),
                                   static_cast<std::uint8_t>(channel(p, image->green_mask)),
                                   static_cast<std::uint8_t>(channel(p, image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return true;
}

Pixmap host_screenshot(Display* display, Window window) {
  ErrorTrap trap(display);
  const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
  Pixmap found = pixmap_property(display, window, property);
  if (!found) found = pixmap_property(display, DefaultRootWindow(display), property);
  return trap.check() ? None : found;
}

}  // namespace mirte::x11
