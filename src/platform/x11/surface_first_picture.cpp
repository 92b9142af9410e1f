// A window surface's first frame, sent as drawing requests over the window's black background. At
// start-up every page of a frame's memory costs a fault the first time it is touched, on our side and
// the server's, and a star sky touches them all; points and small images touch none of it.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/x11/connection.h"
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
// The places are sent in this many bands, of this many places at least (and at most what keeps each
// group's items one request).
constexpr std::size_t kBands = 8;
constexpr std::size_t kLeastBand = 8192;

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

// The colours sent one request each (common_colours below), each found from a place's colour in one look.
class CopiedColours {
 public:
  CopiedColours(const std::array<gfx::Pixel, kColoursCopied>& colours, std::size_t count)
      : m_colours(colours) {
    m_slot.fill(kColoursCopied);
    for (std::size_t k = 0; k < count; ++k) {
      // Of two that share a slot the second goes by parts: the same pixels, a few more points.
      std::uint8_t& slot = m_slot[slot_of(colours[k])];
      if (slot == kColoursCopied) slot = static_cast<std::uint8_t>(k);
    }
  }
  // The colour's number, or kColoursCopied where it is sent by parts.
  std::uint8_t find(gfx::Pixel colour) const {
    const std::uint8_t k = m_slot[slot_of(colour)];
    return k < kColoursCopied && m_colours[k] == colour ? k : static_cast<std::uint8_t>(kColoursCopied);
  }
  gfx::Pixel colour(std::size_t k) const { return m_colours[k]; }

 private:
  static std::size_t slot_of(gfx::Pixel colour) {
    return static_cast<std::uint32_t>(colour * 2654435761u) >> 24;
  }

  std::array<gfx::Pixel, kColoursCopied> m_colours;
  std::array<std::uint8_t, 256> m_slot{};
};

// The colours to send one request each: those met most often among every step-th place, where a colour
// met once is not taken (most of a star sky's colours are a star's alone). Which ones are taken changes no
// pixel, only how many points are sent: one taken is sent once a place, the others in up to six parts.
CopiedColours common_colours(const std::vector<gfx::SparsePicture::Lit>& lit) {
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
  std::array<gfx::Pixel, kColoursCopied> colours{};
  for (std::size_t k = 0; k < count; ++k) colours[k] = best[k].colour;
  return CopiedColours(colours, count);
}

// The places of lit[first .. last) in drawing groups (a copied colour's, or each of its parts' values),
// written as the requests that draw them: for each group that has places, one ChangeGC (its function
// and colour) and one PolyPoint (or PolyFillRectangle) of all its places. Counted first, then laid out
// in one buffer, sent in one piece: through Xlib's calls each group's points would be copied into its
// buffer and written out sixteen kilobytes at a time, which took the client longer than the server
// takes to draw them.
class FirstPictureBand {
 public:
  // The most places a band may have: each adds one item to a group at most, and a group's items are one
  // request, whose length (in 4-byte words, at least 4096 on every server) is at most `max_request_words`.
  static std::size_t most_places(long max_request_words) {
    return static_cast<std::size_t>(max_request_words - static_cast<long>(kDrawWords)) / 2;  // a rectangle: 2 words
  }

  void lay_out(const gfx::SparsePicture& picture, std::size_t first, std::size_t last,
               const CopiedColours& colours, Drawable target, GContext gc) {
    // Counts and write positions are locals: stores of the bytes laid out could alias members.
    // Which of the two kinds a place is, is as good as random: the places are sorted into two lists
    // without a branch on it, and each list is laid out without one.
    std::array<std::size_t, kGroups> count{};
    m_copied.resize(last - first);
    m_by_parts.resize(last - first);
    std::size_t copied_places = 0, places_by_parts = 0;
    for (std::size_t i = first; i < last; ++i) {
      const std::uint8_t k = colours.find(picture.lit[i].colour);  // kColoursCopied: by parts
      const bool is_copied = k < kColoursCopied;
      m_copied[copied_places] = static_cast<std::uint32_t>(i);
      copied_places += is_copied;
      m_by_parts[places_by_parts] = static_cast<std::uint32_t>(i);
      places_by_parts += !is_copied;
      ++count[k];  // for a place by parts, the group of part 0's value 0, which is never sent
    }
    for (std::size_t j = 0; j < places_by_parts; ++j) {
      const gfx::Pixel colour = picture.lit[m_by_parts[j]].colour;
      for (int part = 0; part < kParts; ++part) ++count[part_group(part, part_value(colour, part))];
    }
    // A part whose value is 0 adds nothing to a black place: its groups are not sent.
    for (int part = 0; part < kParts; ++part) count[part_group(part, 0)] = 0;

    const bool single_pixels = picture.scale == 1;
    const std::size_t item_bytes = single_pixels ? sizeof(xPoint) : sizeof(xRectangle);
    std::size_t bytes = 0;
    m_requests = 0;
    for (std::size_t g = 0; g < kGroups; ++g) {
      if (count[g] == 0) continue;
      bytes += (kChangeWords + kDrawWords) * 4 + count[g] * item_bytes;
      m_requests += 2;
    }
    m_stream.resize(bytes);
    std::uint8_t* at = m_stream.data();
    std::array<std::uint8_t*, kGroups> next{};  // where each group's next item goes
    for (std::size_t g = 0; g < kGroups; ++g) {
      if (count[g] == 0) continue;
      // Copied colours are set, parts OR-ed in: each place is black and set once, so its parts give its colour.
      const bool copied = g < kColoursCopied;
      const CARD32 values[2] = {static_cast<CARD32>(copied ? GXcopy : GXor), group_colour(g, colours)};
      xChangeGCReq change{};
      change.reqType = X_ChangeGC;
      change.length = kChangeWords;
      change.gc = static_cast<CARD32>(gc);
      change.mask = GCFunction | GCForeground;  // values go in the order of their bits
      at = put(at, change);
      at = put(at, values);
      const auto length = static_cast<CARD16>(kDrawWords + count[g] * item_bytes / 4);
      if (single_pixels) {
        xPolyPointReq draw{};
        draw.reqType = X_PolyPoint;
        draw.coordMode = CoordModeOrigin;
        draw.length = length;
        draw.drawable = static_cast<CARD32>(target);
        draw.gc = static_cast<CARD32>(gc);
        at = put(at, draw);
      } else {
        xPolyFillRectangleReq draw{};
        draw.reqType = X_PolyFillRectangle;
        draw.length = length;
        draw.drawable = static_cast<CARD32>(target);
        draw.gc = static_cast<CARD32>(gc);
        at = put(at, draw);
      }
      next[g] = at;
      at += count[g] * item_bytes;
    }

    // The items of a part's value 0 go to one scratch item, and their place does not move on.
    std::array<std::uint8_t, sizeof(xRectangle)> scratch{};
    for (int part = 0; part < kParts; ++part) next[part_group(part, 0)] = scratch.data();
    const auto put_item = [&](std::uint8_t* at, const gfx::SparsePicture::Lit& p) {
      // (A lit place lies on the logical screen, so its block keeps a pixel or more in the frame.)
      if (single_pixels) {
        put(at, xPoint{static_cast<INT16>(p.x), static_cast<INT16>(p.y)});
      } else {
        const gfx::Rect block = picture.block(p);
        put(at, xRectangle{static_cast<INT16>(block.left), static_cast<INT16>(block.top),
                           static_cast<CARD16>(block.width()), static_cast<CARD16>(block.height())});
      }
    };
    for (std::size_t j = 0; j < copied_places; ++j) {
      const gfx::SparsePicture::Lit& p = picture.lit[m_copied[j]];
      std::uint8_t*& at = next[colours.find(p.colour)];
      put_item(at, p);
      at += item_bytes;
    }
    for (std::size_t j = 0; j < places_by_parts; ++j) {
      const gfx::SparsePicture::Lit& p = picture.lit[m_by_parts[j]];
      for (int part = 0; part < kParts; ++part) {
        const std::size_t value = part_value(p.colour, part);
        std::uint8_t*& at = next[part_group(part, value)];
        put_item(at, p);
        at += item_bytes * (value != 0);
      }
    }
  }

  void send(Display* display) const { send_requests(display, m_stream.data(), m_stream.size(), m_requests); }

 private:
  static constexpr std::size_t kGroups = kColoursCopied + kParts * kPartValues;
  static constexpr std::size_t kChangeWords = sizeof(xChangeGCReq) / 4 + 2;  // two values
  static constexpr std::size_t kDrawWords = sizeof(xPolyPointReq) / 4;
  static_assert(sizeof(xPolyPointReq) == sizeof(xPolyFillRectangleReq), "both drawings' headers are counted alike");

  static std::size_t part_value(gfx::Pixel colour, int part) {
    return (colour >> (kPartBits * part)) & (kPartValues - 1);
  }
  static std::size_t part_group(int part, std::size_t value) {
    return kColoursCopied + static_cast<std::size_t>(part) * kPartValues + value;
  }
  static CARD32 group_colour(std::size_t group, const CopiedColours& colours) {
    if (group < kColoursCopied) return colours.colour(group);
    const std::size_t k = group - kColoursCopied;
    return static_cast<CARD32>((k % kPartValues) << (kPartBits * (k / kPartValues)));
  }
  template <class T>
  static std::uint8_t* put(std::uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
  }

  std::vector<std::uint32_t> m_copied, m_by_parts;  // places of lit, by their kind
  std::vector<std::uint8_t> m_stream;
  std::size_t m_requests = 0;
};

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
  const CopiedColours copied = common_colours(picture.lit);
  // The stars' GC is changed by requests Xlib does not see, so the chicks' images take a GC of their own.
  const GC stars_gc = XCreateGC(m_display, m_window, 0, nullptr);
  const GC patches_gc = XCreateGC(m_display, m_window, 0, nullptr);
  // Sent a band of places at a time (the lit places come row by row): the server draws one while the
  // next is laid out, in memory the bands share.
  const std::size_t band_size =
      std::min(std::max(kLeastBand, (picture.lit.size() + kBands - 1) / kBands),
               FirstPictureBand::most_places(XMaxRequestSize(m_display)));
  FirstPictureBand band;
  for (std::size_t first = 0; first < picture.lit.size(); first += band_size) {
    const std::size_t last = std::min(first + band_size, picture.lit.size());
    band.lay_out(picture, first, last, copied, m_window, XGContextFromGC(stars_gc));
    band.send(m_display);
  }
  for (const gfx::SparsePicture::Patch& patch : picture.patches) {
    XImage* image = image_of(m_display, m_visual, m_depth, patch.pixels);
    if (!image) continue;
    XPutImage(m_display, m_window, patches_gc, image, 0, 0, patch.area.left, patch.area.top,
              static_cast<unsigned>(patch.area.width()), static_cast<unsigned>(patch.area.height()));
    image->data = nullptr;  // the patch's own
    XDestroyImage(image);
  }
  XFreeGC(m_display, stars_gc);
  XFreeGC(m_display, patches_gc);
  XFlush(m_display);
}

}  // namespace mirte::x11
