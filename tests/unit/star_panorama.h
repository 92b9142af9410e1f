#pragma once

// The star panorama painted the plain way, as a bitmap: what the saver's star index must equal, worked out
// independently of it. Only tests need the 2W x H picture; the saver keeps its lit pixels alone.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "saver/random.h"
#include "saver/star_index.h"
#include "saver/star_sky.h"

namespace mirte::reference {

// Copies `src_rect` of `src` onto `dst_rect` of `dst`, scaled nearest-neighbour as gfx::stretch_source
// maps each destination pixel. `src` and `dst` may share pixels, also in overlapping rectangles.
inline void stretch_copy(gfx::ConstView src, const gfx::Rect& src_rect, gfx::View dst, const gfx::Rect& dst_rect) {
  if (src_rect.empty() || dst_rect.empty()) return;
  const gfx::Rect clip = gfx::intersect(dst_rect, dst.bounds());
  if (clip.empty()) return;
  const gfx::Bitmap from = gfx::Bitmap::copy_of(src);  // reading while writing one bitmap would smear
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    const std::int32_t sy =
        src_rect.top + gfx::stretch_source(y - dst_rect.top, src_rect.height(), dst_rect.height());
    if (sy < 0 || sy >= from.height()) continue;
    for (std::int32_t x = clip.left; x < clip.right; ++x) {
      const std::int32_t sx =
          src_rect.left + gfx::stretch_source(x - dst_rect.left, src_rect.width(), dst_rect.width());
      if (sx >= 0 && sx < from.width()) dst.at(x, y) = from.at(sx, sy);
    }
  }
}

// Paints one item of the star field; pixels outside `sky` are dropped.
inline void paint_star(gfx::Bitmap& sky, const saver::Star& star) {
  const std::int32_t x = star.x, y = star.y;
  switch (star.shape) {
    case saver::StarShape::pixel:
      gfx::set_pixel(sky, x, y, star.colour);
      break;
    case saver::StarShape::block:
      for (std::int32_t dy = 0; dy < 2; ++dy)
        for (std::int32_t dx = 0; dx < 2; ++dx) gfx::set_pixel(sky, x + dx, y + dy, star.colour);
      break;
    case saver::StarShape::sparkle:
      // A plus 5 wide and 7 tall around (x + 2, y + 3), white in the middle.
      for (std::int32_t dy = 0; dy < 7; ++dy) gfx::set_pixel(sky, x + 2, y + dy, star.colour);
      for (std::int32_t dx = 0; dx < 5; ++dx) gfx::set_pixel(sky, x + dx, y + 3, star.colour);
      gfx::set_pixel(sky, x + 2, y + 3, saver::kStarWhite);
      break;
  }
}

// The panorama of `stars`, 2W x H: the field painted into columns 0 .. W - 1, then squeezed into columns
// W + 1 .. 2W - 1; column W keeps what reached it.
inline gfx::Bitmap painted_panorama(const std::vector<saver::Star>& stars, std::int32_t width,
                                    std::int32_t height) {
  gfx::Bitmap sky(2 * width, height);
  for (const saver::Star& star : stars) paint_star(sky, star);
  stretch_copy(sky, {0, 0, width, height}, sky, {width + 1, 0, 2 * width, height});
  return sky;
}

// The panorama the saver's sky stands for: re-seeds `random` as the saver does, then paints.
inline gfx::Bitmap build_star_sky(std::int32_t width, std::int32_t height, saver::Random& random) {
  random.randomize();
  return painted_panorama(saver::scatter_stars(width, height, random), width, height);
}

// The index of every pixel of `panorama` that is not black.
inline saver::StarIndex index_of(const gfx::Bitmap& panorama) {
  std::vector<saver::StarIndex::Lit> lit;
  for (std::int32_t y = 0; y < panorama.height(); ++y)
    for (std::int32_t x = 0; x < panorama.width(); ++x)
      if (panorama.at(x, y) != 0) lit.push_back({x, y, panorama.at(x, y)});
  return saver::StarIndex(panorama.height(), lit);
}

}  // namespace mirte::reference
