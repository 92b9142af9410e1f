// A window surface's first frame, sent as drawing requests over the window's black background. At
// start-up every page of a frame's memory costs a fault the first time it is touched, on our side and
// the server's, and a star sky touches them all; points and small images touch none of it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/x11/surface.h"

namespace mirte::x11 {
namespace {

// A few colours are most of a star sky: each is one request for all its pixels (common_colours). The others, a colour a
// star, are OR-ed into the black four bits of the colour at a time, grouped by their value: six writes a
// pixel at most, in at most 6 x 15 requests however many colours there are. (Measured: a request for
// each of the 24 bits sends too many points, one for each value of each byte too many requests.)
constexpr std::size_t kColoursCopied = 8;
constexpr int kPartBits = 4;
constexpr int kParts = 24 / kPartBits;
constexpr std::size_t kPartValues = std::size_t{1} << kPartBits;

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

// The colours to send one request each: those met most often among every step-th place, where a colour
// met once is not taken (most of a star sky's colours are a star's alone). Which ones are taken changes no
// pixel, only how many points are sent: one taken is sent once a place, the others in up to six parts.
std::size_t common_colours(const std::vector<gfx::SparsePicture::Lit>& lit,
                           std::array<gfx::Pixel, kColoursCopied>& colours) {
  constexpr std::size_t kSampled = 1024, kSlots = 2048;  // slots: twice the places sampled, a power of 2
  struct Slot {
    gfx::Pixel colour = 0;
    std::uint32_t count = 0;  // 0: free
  };
  std::array<Slot, kSlots> slots{};
  const std::size_t step = std::max<std::size_t>(1, lit.size() / kSampled);
  for (std::size_t i = 0; i < lit.size(); i += step) {
    const gfx::Pixel colour = lit[i].colour;
    std::size_t at = static_cast<std::uint32_t>(colour * 2654435761u) >> 21;  // the top 11 bits
    while (slots[at].count != 0 && slots[at].colour != colour) at = (at + 1) & (kSlots - 1);
    slots[at].colour = colour;
    ++slots[at].count;
  }
  // The most met first; among as many, the lower colour (any order would do, but always the same one).
  const auto before = [](const Slot& a, const Slot& b) {
    return a.count != b.count ? a.count > b.count : a.colour < b.colour;
  };
  std::array<Slot, kColoursCopied> best{};
  std::size_t count = 0;
  for (const Slot& slot : slots) {
    if (slot.count < 2) continue;
    if (count == kColoursCopied && !before(slot, best[count - 1])) continue;
    std::size_t k = count < kColoursCopied ? count++ : count - 1;
    for (; k > 0 && before(slot, best[k - 1]); --k) best[k] = best[k - 1];
    best[k] = slot;
  }
  for (std::size_t k = 0; k < count; ++k) colours[k] = best[k].colour;
  return count;
}

// Sends the places of one drawing: single pixels as points (half the bytes of rectangles, and the server's
// fastest way to set them), blocks as rectangles.
void fill_places(Display* display, Window window, GC gc, const std::vector<XPoint>& points,
                 const std::vector<XRectangle>& blocks, std::size_t first, std::size_t last) {
  if (first == last) return;
  if (!points.empty()) {
    XDrawPoints(display, window, gc, const_cast<XPoint*>(points.data() + first), static_cast<int>(last - first),
                CoordModeOrigin);
  } else {
    XFillRectangles(display, window, gc, const_cast<XRectangle*>(blocks.data() + first),
                    static_cast<int>(last - first));
  }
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
  // Each place goes to one group or more: a copied colour's, or each of its parts' values. Counted
  // first, then laid out in one array, group after group.
  constexpr std::size_t kGroups = kColoursCopied + kParts * kPartValues;
  std::array<gfx::Pixel, kColoursCopied> colours{};
  const std::size_t colour_count = common_colours(picture.lit, colours);
  std::size_t last_match = 0;
  std::vector<std::uint8_t> copied_as(picture.lit.size(), kColoursCopied);  // kColoursCopied: by parts
  std::vector<std::uint32_t> group_start(kGroups + 1, 0);
  for (std::size_t i = 0; i < picture.lit.size(); ++i) {
    const gfx::Pixel colour = picture.lit[i].colour;
    std::size_t k = last_match;  // the same colour as the last place, most often
    if (k >= colour_count || colours[k] != colour) {
      k = 0;
      while (k < colour_count && colours[k] != colour) ++k;
    }
    if (k < colour_count) {
      last_match = k;
      copied_as[i] = static_cast<std::uint8_t>(k);
      ++group_start[k + 1];
      continue;
    }
    for (int part = 0; part < kParts; ++part) {
      const std::size_t value = (colour >> (kPartBits * part)) & (kPartValues - 1);
      if (value != 0) ++group_start[kColoursCopied + static_cast<std::size_t>(part) * kPartValues + value + 1];
    }
  }
  for (std::size_t g = 0; g < kGroups; ++g) group_start[g + 1] += group_start[g];
  const bool single_pixels = picture.scale == 1;
  std::vector<XPoint> points(single_pixels ? group_start.back() : 0);
  std::vector<XRectangle> blocks(single_pixels ? 0 : group_start.back());
  std::vector<std::uint32_t> next(group_start.begin(), group_start.end() - 1);
  auto place = [&](std::size_t group, const gfx::Rect& block) {
    const std::uint32_t at = next[group]++;
    if (single_pixels) {
      points[at] = {static_cast<short>(block.left), static_cast<short>(block.top)};
    } else {
      blocks[at] = {static_cast<short>(block.left), static_cast<short>(block.top),
                    static_cast<unsigned short>(block.width()), static_cast<unsigned short>(block.height())};
    }
  };
  for (std::size_t i = 0; i < picture.lit.size(); ++i) {
    const gfx::SparsePicture::Lit& p = picture.lit[i];
    const gfx::Rect block = single_pixels ? gfx::Rect{p.x, p.y, p.x + 1, p.y + 1} : picture.block(p);
    if (copied_as[i] < kColoursCopied) {
      place(copied_as[i], block);
      continue;
    }
    for (int part = 0; part < kParts; ++part) {
      const std::size_t value = (p.colour >> (kPartBits * part)) & (kPartValues - 1);
      if (value != 0) place(kColoursCopied + static_cast<std::size_t>(part) * kPartValues + value, block);
    }
  }
  // (A lit place lies on the logical screen, so its block keeps a pixel or more in the frame.)

  const GC gc = XCreateGC(m_display, m_window, 0, nullptr);
  for (std::size_t k = 0; k < colour_count; ++k) {
    XSetForeground(m_display, gc, colours[k]);
    fill_places(m_display, m_window, gc, points, blocks, group_start[k], group_start[k + 1]);
  }
  // Each of these places is black and set once, so OR-ing in its parts gives its colour.
  XSetFunction(m_display, gc, GXor);
  for (std::size_t g = kColoursCopied; g < kGroups; ++g) {
    if (group_start[g] == group_start[g + 1]) continue;
    const std::size_t k = g - kColoursCopied;
    XSetForeground(m_display, gc, (k % kPartValues) << (kPartBits * (k / kPartValues)));
    fill_places(m_display, m_window, gc, points, blocks, group_start[g], group_start[g + 1]);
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
