// A window surface's first frame, sent as drawing requests over the window's black background. At
// start-up every page of a frame's memory costs a fault the first time it is touched, on our side and
// the server's, and a star sky touches them all; points and small images touch none of it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <vector>

#include "platform/x11/surface.h"

namespace mirte::x11 {
namespace {

// A few colours are most of a star sky: each is one request for all its pixels. The others, a colour a
// star, are OR-ed into the black a channel at a time, grouped by the channel's value: three writes a
// pixel at most, in at most 3 x 255 requests however many colours there are.
constexpr std::size_t kColoursCopied = 8;
constexpr int kChannels = 3;
constexpr std::size_t kChannelValues = 256;

// An image of `pixels` as they are, or null where the server's layout of this visual is not our words'.
XImage* image_of(Display* display, Visual* visual, int depth, const gfx::Bitmap& pixels) {
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<gfx::Pixel*>(pixels.row(0))),
                               static_cast<unsigned>(pixels.width()), static_cast<unsigned>(pixels.height()), 32,
                               pixels.width() * 4);
  if (!image) return nullptr;
  const int probe = 1;
  const bool host_lsb = *reinterpret_cast<const char*>(&probe) == 1;
  if (image->bits_per_pixel != 32 || (image->byte_order == LSBFirst) != host_lsb) {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

void fill_all(Display* display, Window window, GC gc, std::int32_t scale, const std::vector<XRectangle>& blocks) {
  if (blocks.empty()) return;
  if (scale > 1) {
    XFillRectangles(display, window, gc, const_cast<XRectangle*>(blocks.data()), static_cast<int>(blocks.size()));
    return;
  }
  // Single pixels as points: half the bytes of rectangles, and the server's fastest way to set them.
  std::vector<XPoint> points;
  points.reserve(blocks.size());
  for (const XRectangle& r : blocks) points.push_back({r.x, r.y});
  XDrawPoints(display, window, gc, points.data(), static_cast<int>(points.size()), CoordModeOrigin);
}

}  // namespace

bool WindowSurface::takes_first_picture() const {
  if (!m_starts_black || m_shown || m_width <= 0 || m_height <= 0) return false;
  // Our colours are the pixel values only on a true-colour visual of 8 bits a channel.
  if (m_visual->c_class != TrueColor || m_visual->red_mask != 0xFF0000 || m_visual->green_mask != 0xFF00 ||
      m_visual->blue_mask != 0xFF)
    return false;
  gfx::Bitmap probe(1, 1);
  XImage* image = image_of(m_display, m_visual, m_depth, probe);
  if (!image) return false;
  image->data = nullptr;
  XDestroyImage(image);
  return true;
}

void WindowSurface::present_first(const gfx::SparsePicture& picture) {
  m_shown = true;
  std::array<gfx::Pixel, kColoursCopied> colours{};
  std::size_t colour_count = 0;
  std::array<std::vector<XRectangle>, kColoursCopied> copied;
  std::vector<std::vector<XRectangle>> channel_values(kChannels * kChannelValues);
  for (const gfx::SparsePicture::Lit& p : picture.lit) {
    const gfx::Rect block = picture.block(p);
    if (block.empty()) continue;
    const XRectangle r{static_cast<short>(block.left), static_cast<short>(block.top),
                       static_cast<unsigned short>(block.width()), static_cast<unsigned short>(block.height())};
    std::size_t k = 0;
    while (k < colour_count && colours[k] != p.colour) ++k;
    if (k == colour_count && colour_count < kColoursCopied) colours[colour_count++] = p.colour;
    if (k < colour_count) {
      copied[k].push_back(r);
      continue;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
      const std::size_t value = (p.colour >> (8 * channel)) & 0xFFu;
      if (value != 0) channel_values[static_cast<std::size_t>(channel) * kChannelValues + value].push_back(r);
    }
  }
  const GC gc = XCreateGC(m_display, m_window, 0, nullptr);
  for (std::size_t k = 0; k < colour_count; ++k) {
    XSetForeground(m_display, gc, colours[k]);
    fill_all(m_display, m_window, gc, picture.scale, copied[k]);
  }
  // Each of these places is black and set once, so OR-ing in its channels gives its colour.
  XSetFunction(m_display, gc, GXor);
  for (std::size_t k = 0; k < channel_values.size(); ++k) {
    if (channel_values[k].empty()) continue;
    XSetForeground(m_display, gc, (k % kChannelValues) << (8 * (k / kChannelValues)));
    fill_all(m_display, m_window, gc, picture.scale, channel_values[k]);
  }
  XSetFunction(m_display, gc, GXcopy);
  for (const gfx::SparsePicture::Patch& patch : picture.patches) {
    XImage* image = image_of(m_display, m_visual, m_depth, patch.pixels);
    if (!image) continue;
    XPutImage(m_display, m_window, gc, image, 0, 0, patch.area.left, patch.area.top,
              static_cast<unsigned>(patch.area.width()), static_cast<unsigned>(patch.area.height()));
    image->data = nullptr;  // the patch's own
    XDestroyImage(image);
  }
  XFreeGC(m_display, gc);
  XFlush(m_display);
}

}  // namespace mirte::x11
