#pragma once

// Drawing a picture made for a smaller, logical screen on a screen s times as dense: each logical pixel
// becomes an s x s block of screen pixels. Everything clips at the destination's edges, so a screen whose
// size is not a multiple of s shows the last blocks cut.

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/image_list.h"

namespace mirte::gfx {

// The largest scale anything is drawn at.
inline constexpr std::int32_t kMaxScale = 8;

// The logical length of `length` screen pixels at scale s: a partial last block still counts.
std::int32_t logical_length(std::int32_t length, std::int32_t s);

// The screen area of logical rectangle `r`: every edge times s.
Rect scale_rect(const Rect& r, std::int32_t s);

// Draws `src_rect` of `src` into `dst`, logical pixel (x, y) as the block from (x * s, y * s); blocks
// outside `dst` are cut, pixels outside `src` are not read.
void enlarge(ConstView src, const Rect& src_rect, View dst, std::int32_t s);

// A sprite sheet with every image enlarged s times, built once per scale, drawn through its enlarged
// mask. Each image row is kept as its runs of opaque pixels, so a draw is a few copies per row.
class EnlargedImageList {
 public:
  EnlargedImageList() = default;
  EnlargedImageList(const ImageList& images, std::int32_t s);

  std::int32_t scale() const { return m_scale; }
  std::int32_t size() const { return ImageList::kSize * m_scale; }
  int count() const { return static_cast<int>(m_images.size()); }

  // Draws image n with its top-left corner at screen pixel (x, y), as ImageList::draw does at scale 1.
  void draw(View dst, int n, std::int32_t x, std::int32_t y) const;

 private:
  struct Run {
    std::int32_t row, left, right;  // opaque pixels left .. right - 1 of an enlarged row
  };
  struct Image {
    Bitmap pixels;
    std::vector<Run> runs;  // by row, then column
  };
  std::int32_t m_scale = 1;
  std::vector<Image> m_images;
};

}  // namespace mirte::gfx
