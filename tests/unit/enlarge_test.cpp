// Enlarging a logical picture into screen pixels: blocks, cut edges, and the enlarged sprite sheet.
#include "gfx/enlarge.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "saver/sprite_sheet.h"

namespace mirte::gfx {
namespace {

// A picture whose every pixel differs from its neighbours.
Bitmap pattern(std::int32_t w, std::int32_t h, Pixel salt) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      b.at(x, y) = (static_cast<Pixel>(x * 131 + y * 7919) ^ salt) & 0xFFFFFF;
  return b;
}

TEST(Enlarge, EachLogicalPixelIsABlockAndTheLastBlocksAreCut) {
  const struct {
    std::int32_t screen_w, screen_h, s;
    Rect src_rect;  // of the logical picture, which is the screen's logical size
  } cases[] = {
      {12, 9, 3, {0, 0, 4, 3}},   // divisible
      {13, 10, 3, {0, 0, 5, 4}},  // one partial column and row
      {7, 5, 2, {1, 1, 3, 3}},    // an inner rectangle only
      {7, 5, 2, {-2, -1, 9, 9}},  // a rectangle past every edge reads nothing outside the picture
      {9, 9, 8, {0, 0, 2, 2}},    // a block of 8, the second cut to one pixel
      {5, 4, 1, {0, 0, 5, 4}},    // scale 1 is a copy
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen_w << "x" << c.screen_h << " s=" << c.s);
    const Bitmap logical = pattern(logical_length(c.screen_w, c.s), logical_length(c.screen_h, c.s), 0x10203);
    Bitmap screen = pattern(c.screen_w, c.screen_h, 0xABCDEF);
    const Bitmap before = Bitmap::copy_of(screen);
    enlarge(logical, c.src_rect, screen, c.s);
    const Rect inside = intersect(c.src_rect, logical.bounds());
    for (std::int32_t y = 0; y < c.screen_h; ++y) {
      for (std::int32_t x = 0; x < c.screen_w; ++x) {
        const std::int32_t lx = x / c.s, ly = y / c.s;
        const bool drawn = lx >= inside.left && lx < inside.right && ly >= inside.top && ly < inside.bottom;
        ASSERT_EQ(screen.at(x, y), drawn ? logical.at(lx, ly) : before.at(x, y)) << x << "," << y;
      }
    }
  }
}

// The enlarged sheet draws what drawing the logical sprite and enlarging would, but over a screen picture
// that is not itself enlarged: transparent pixels keep the screen's own.
TEST(EnlargedImageList, DrawsTheLogicalSpriteThroughItsMaskAsBlocks) {
  const ImageList sheet = saver::build_sprite_sheet();
  const struct {
    std::int32_t s, x, y;  // logical place
    int image;
  } cases[] = {
      {2, 3, 5, 0},    {3, 2, 1, 7}, {2, -9, -4, 13},  // cut at the left and top
      {4, 20, 14, 19},                                 // cut at the right and bottom
      {2, 0, 0, 20},                                   // no such image: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "s=" << c.s << " at " << c.x << "," << c.y << " image " << c.image);
    const EnlargedImageList enlarged(sheet, c.s);
    ASSERT_EQ(enlarged.count(), sheet.count());
    Bitmap screen = pattern(41 * c.s - 1, 33 * c.s - 1, 0x55AA55);
    const Bitmap before = Bitmap::copy_of(screen);
    enlarged.draw(screen, c.image, c.x * c.s, c.y * c.s);
    std::int32_t opaque = 0;
    for (std::int32_t y = 0; y < screen.height(); ++y) {
      for (std::int32_t x = 0; x < screen.width(); ++x) {
        const std::int32_t sx = x / c.s - c.x, sy = y / c.s - c.y;
        const bool drawn = sheet.opaque(c.image, sx, sy);
        opaque += drawn;
        ASSERT_EQ(screen.at(x, y), drawn ? sheet.image(c.image).at(sx, sy) : before.at(x, y))
            << x << "," << y;
      }
    }
    if (c.image < sheet.count()) {
      EXPECT_GT(opaque, 0);
    }
  }
}

}  // namespace
}  // namespace mirte::gfx
