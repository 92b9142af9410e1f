/*
 * Checks drawing on small bitmaps by comparing result pixels with values worked out in the tests:
 * fills, single pixels, scaled copies, clipped sprites, views over foreign memory, bitmap
 * ownership and masked pictures. Two kinds of source are used. Flat colours show where pixels
 * landed, while a ramp, whose pixel value is its column number, shows which source pixel was read.
 * Rectangles are half open, so right and bottom lie just past the last pixel. Many cases sit on or
 * just past an edge, where a clipping mistake would first show.
 */
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "gfx/image_list.h"
#include "star_panorama.h"

namespace mirte::gfx {
namespace {

// The scaled copy that the star panorama's reference is made with, over the production mapping.
using reference::stretch_copy;

constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;

Bitmap filled(std::int32_t w, std::int32_t h, Pixel colour) {
  Bitmap b(w, h);
  // Colours through fill itself, so the tests that start from a filled bitmap depend on fill
  // reaching the full bounds.
  fill(b, b.bounds(), colour);
  return b;
}

// Every pixel of `b`: `inside` within `r`, `outside` elsewhere.
void expect_rect(const Bitmap& b, const Rect& r, Pixel inside, Pixel outside) {
  for (std::int32_t y = 0; y < b.height(); ++y) {
    for (std::int32_t x = 0; x < b.width(); ++x) {
      // Right and bottom are excluded, so {} holds no pixel and the entire bitmap is then expected
      // to be `outside`.
      const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      // Stops at the first wrong pixel instead of reporting each one. It returns from this helper
      // only; the calling test goes on.
      ASSERT_EQ(b.at(x, y), in ? inside : outside) << "at " << x << "," << y;
    }
  }
}

TEST(Canvas, FillClipsToTheBitmap) {
  struct Case {
    Rect r;
    Rect expected;
  };
  // The bitmap is 6 by 5, so {4, 3, 100, 100} is cut to {4, 3, 6, 5}. Rectangles that lie outside,
  // have no width ({3, 3, 3, 5}) or are inverted ({5, 4, 2, 1}) must draw nothing.
  const Case cases[] = {
      {{1, 1, 3, 4}, {1, 1, 3, 4}},
      {{-5, -5, 2, 2}, {0, 0, 2, 2}},
      {{4, 3, 100, 100}, {4, 3, 6, 5}},
      {{10, 10, 20, 20}, {}},
      {{3, 3, 3, 5}, {}},
      {{-9, -9, 99, 99}, {0, 0, 6, 5}},
      {{5, 4, 2, 1}, {}},
  };
  for (const Case& c : cases) {
    Bitmap b = filled(6, 5, kRed);
    fill_black(b, c.r);
    expect_rect(b, c.expected, kBlack, kRed);
  }
}

TEST(Canvas, SetPixelOutsideIsIgnored) {
  Bitmap b = filled(3, 2, kRed);
  // In packed pixels, (3, 0) has the same index as (0, 1), so x must be checked by itself and not
  // just the final index.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1 << 30, 1}}) {
    set_pixel(b, x, y, kBlue);
  }
  expect_rect(b, {}, kBlue, kRed);
  set_pixel(b, 2, 1, kBlue);
  expect_rect(b, {2, 1, 3, 2}, kBlue, kRed);
}

// A bitmap whose pixel value is its column number, to read back which column was sampled.
Bitmap column_ramp(std::int32_t w, std::int32_t h) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) b.at(x, y) = static_cast<Pixel>(x);
  return b;
}

std::vector<Pixel> row_of(const Bitmap& b, std::int32_t y, std::int32_t from, std::int32_t to) {
  // `to` is excluded. Nothing is checked here, so both ends must lie within the row.
  return std::vector<Pixel>(b.row(y) + from, b.row(y) + to);
}

TEST(Canvas, StretchSamplesTheCentreOfEachDestinationPixel) {
  struct Case {
    std::int32_t src_w, dst_w;
    std::vector<Pixel> columns;
  };
  // Destination column j reads source column floor((2j + 1) * src_w / (2 * dst_w)). For 5 into 4
  // that is 5/8, 15/8, 25/8 and 35/8, so 0, 1, 3, 4. A centre exactly between two columns takes
  // the right one: 6 into 3 starts with 6/6 = 1.
  const Case cases[] = {
      {5, 5, {0, 1, 2, 3, 4}},        // same size: pixel for pixel
      {5, 4, {0, 1, 3, 4}},           // W into W - 1: the middle column goes
      {4, 3, {0, 2, 3}},              //
      {8, 7, {0, 1, 2, 4, 5, 6, 7}},  //
      {2, 1, {1}},                    //
      {3, 6, {0, 0, 1, 1, 2, 2}},     // doubled
      {6, 3, {1, 3, 5}},              // halved
  };
  for (const Case& c : cases) {
    const Bitmap src = column_ramp(c.src_w, 2);
    Bitmap dst(c.dst_w, 2);
    stretch_copy(src, src.bounds(), dst, dst.bounds());
    EXPECT_EQ(row_of(dst, 0, 0, c.dst_w), c.columns) << c.src_w << " -> " << c.dst_w;
    EXPECT_EQ(row_of(dst, 1, 0, c.dst_w), c.columns);
  }
}

TEST(Canvas, SqueezeIntoOneColumnLessDropsTheMiddleColumn) {
  for (const std::int32_t w : {2, 3, 100, 799, 1024, 1920, 3840}) {
    // Source and destination share one bitmap: the left W columns are squeezed into the right half
    // less its first column. The ramp runs on through both halves, so column W holds the value W
    // beforehand and must still hold it afterwards.
    Bitmap b = column_ramp(2 * w, 1);
    stretch_copy(b, {0, 0, w, 1}, b, {w + 1, 0, 2 * w, 1});
    for (std::int32_t j = 0; j < w - 1; ++j) {
      // The dropped column is (w - 1) / 2. For W 100 that is 49: j = 48 reads 48 and j = 49 reads
      // 50. With W 2 column 0 goes and only column 1 is left.
      const Pixel expected = static_cast<Pixel>(j < (w - 1) / 2 ? j : j + 1);
      ASSERT_EQ(b.at(w + 1 + j, 0), expected) << "W " << w << " column " << j;
    }
    EXPECT_EQ(b.at(w, 0), static_cast<Pixel>(w)) << "column W is not written";
  }
}

TEST(Canvas, StretchRowsAndClipping) {
  // Rows map the same way as columns; a destination half outside keeps its mapping.
  Bitmap src(2, 4);
  for (std::int32_t y = 0; y < 4; ++y) src.at(0, y) = src.at(1, y) = static_cast<Pixel>(10 + y);
  Bitmap dst = filled(2, 2, kRed);
  stretch_copy(src, src.bounds(), dst, {0, -2, 2, 2});  // rows -2..1 take source rows 0..3
  // Row 0 of the bitmap is the third row of the destination rectangle, so it reads source row 2,
  // value 12. Fitting the source into the visible part instead would give 11.
  EXPECT_EQ(dst.at(0, 0), 12u);
  EXPECT_EQ(dst.at(1, 1), 13u);
  // A source reaching outside its bitmap leaves those destination pixels alone.
  Bitmap d2 = filled(4, 1, kRed);
  stretch_copy(column_ramp(2, 1), {-2, 0, 2, 1}, d2, d2.bounds());
  EXPECT_EQ(row_of(d2, 0, 0, 4), (std::vector<Pixel>{kRed, kRed, 0, 1}));
}

TEST(Canvas, StretchWithinOneBitmapReadsTheOriginal) {
  Bitmap b = column_ramp(6, 1);
  stretch_copy(b, {0, 0, 4, 1}, b, {2, 0, 6, 1});  // overlapping shift right by 2
  // Copying in place from left to right would read columns 2 and 3 after they were overwritten and
  // end in 0, 1, 0, 1, 0, 1.
  EXPECT_EQ(row_of(b, 0, 0, 6), (std::vector<Pixel>{0, 1, 0, 1, 2, 3}));
}

TEST(Canvas, DrawIsClippedAtEveryEdge) {
  const Bitmap sprite = filled(3, 2, kBlue);
  struct Case {
    std::int32_t x, y;
  };
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{4, 1}, Case{1, -1}, Case{2, 3}, Case{-3, 0}, Case{6, 4},
                       Case{-1, -1}}) {
    Bitmap dst = filled(6, 4, kRed);
    draw(dst, sprite, c.x, c.y);
    // At (-3, 0) the sprite ends just before column 0 and at (6, 4) it starts just past the
    // corner, so the intersection is empty and nothing may change.
    expect_rect(dst, intersect({c.x, c.y, c.x + 3, c.y + 2}, dst.bounds()), kBlue, kRed);
  }
}

TEST(Canvas, DrawReadsTheRightSourcePixelsWhenClipped) {
  const Bitmap ramp = column_ramp(4, 1);
  Bitmap dst = filled(3, 1, kRed);
  // Sprite columns 2 and 3 land in columns 0 and 1, and column 2 is past the sprite's end. A flat
  // sprite would not show a wrong source offset.
  draw(dst, ramp, -2, 0);
  EXPECT_EQ(row_of(dst, 0, 0, 3), (std::vector<Pixel>{2, 3, kRed}));
}

TEST(Canvas, ViewOfForeignMemoryWithStrideIsDrawnInPlace) {
  std::vector<Pixel> memory(5 * 3, 7);  // 4 x 3 pixels, stride 5: the fifth column is padding
  const View view(memory.data(), 4, 3, 5);
  // The fill must stop at the width 4 and not at the stride 5. Pixel (x, y) is memory[y * 5 + x],
  // so 5 + 4 below is the padding of row 1.
  fill_black(view, {1, 1, 9, 9});
  EXPECT_EQ(memory[5 + 1], kBlack);
  EXPECT_EQ(memory[5 + 4], 7u) << "padding untouched";
  EXPECT_EQ(memory[10 + 3], kBlack);
  // Equal pixels are equal whatever the stride.
  Bitmap packed = filled(4, 3, 7);
  fill_black(packed, {1, 1, 4, 3});
  EXPECT_EQ(ConstView(view), ConstView(packed));
  // This is the last pixel of the last row, so a comparison that ended early would miss it.
  packed.at(3, 2) = 1;
  EXPECT_NE(ConstView(view), ConstView(packed));
}

TEST(Bitmap, CopiesOnlyWhenAskedAndMovesItsPixels) {
  static_assert(!std::is_copy_constructible_v<Bitmap> && !std::is_copy_assignable_v<Bitmap>);
  Bitmap original = column_ramp(3, 2);
  Bitmap copy = Bitmap::copy_of(original);
  copy.at(0, 0) = kRed;
  EXPECT_EQ(original.at(0, 0), 0u) << "a copy shares no pixels";
  // A copy of a view with a stride is packed.
  std::vector<Pixel> memory{1, 2, 99, 3, 4, 99};
  const Bitmap from_view = Bitmap::copy_of(ConstView(memory.data(), 2, 2, 3));
  EXPECT_EQ(row_of(from_view, 1, 0, 2), (std::vector<Pixel>{3, 4}));
  // Taken before the move, while `original` still holds the pixels.
  const Pixel* pixels = original.row(0);
  Bitmap moved = std::move(original);
  EXPECT_EQ(moved.row(0), pixels) << "a move keeps the pixels where they are";
  EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): moved-from is defined: empty
  EXPECT_TRUE(ConstView(original).empty());
}

// A 32 x 32 picture: white, with a blue square and a red one.
Bitmap two_squares() {
  Bitmap p = filled(32, 32, kWhite);
  fill(p, {2, 2, 10, 10}, kBlue);
  // Touches the right and bottom edges, while the blue square touches none, so a shifted or
  // mirrored picture cannot pass for the right one.
  fill(p, {20, 24, 32, 32}, kRed);
  return p;
}

TEST(ImageList, MaskIsTransparentExactlyWhereWhite) {
  ImageList list;
  Bitmap picture = two_squares();
  picture.at(31, 0) = 0xFFFFFE;  // almost white is opaque
  // Returns the index of the added picture, counting from 0. Adding the same picture again gives a
  // new index, not the old one.
  EXPECT_EQ(list.add_masked(picture, kWhite), 0);
  EXPECT_EQ(list.add_masked(picture, kWhite), 1);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.image(0), list.image(1));
  EXPECT_EQ(picture.at(0, 0), kWhite) << "the picture itself is unchanged";

  // Green occurs nowhere in the picture, so a pixel still green was left alone by the mask.
  Bitmap dst = filled(32, 32, 0x00FF00);
  list.draw(dst, 1, 0, 0);
  for (std::int32_t y = 0; y < 32; ++y) {
    for (std::int32_t x = 0; x < 32; ++x) {
      const Pixel want = picture.at(x, y) == kWhite ? 0x00FF00 : picture.at(x, y);
      ASSERT_EQ(dst.at(x, y), want) << x << "," << y;
      ASSERT_EQ(list.opaque(1, x, y), picture.at(x, y) != kWhite);
    }
  }
}

TEST(ImageList, SpritesHalfOffEveryEdge) {
  ImageList list;
  list.add_masked(filled(32, 32, kBlue), kWhite);
  struct Case {
    std::int32_t x, y;
  };
  // The sprite is 32 by 32. At (-31, -31) and (55, 35) a single corner pixel lands; at (-32, 0),
  // (56, 0) and (0, 36) it just misses.
  for (const Case c : {Case{-16, 10}, Case{40, 10}, Case{10, -16}, Case{10, 20}, Case{-31, -31}, Case{55, 35},
                       Case{-32, 0}, Case{56, 0}, Case{0, 36}}) {
    Bitmap dst = filled(56, 36, kRed);
    list.draw(dst, 0, c.x, c.y);
    expect_rect(dst, intersect({c.x, c.y, c.x + 32, c.y + 32}, dst.bounds()), kBlue, kRed);
  }
}

TEST(ImageList, ClippedDrawKeepsTheMaskAligned) {
  ImageList list;
  list.add_masked(two_squares(), kWhite);
  Bitmap dst = filled(20, 20, kBlack);
  list.draw(dst, 0, -5, -20);  // only picture rows 20..31 and columns 5..24 land
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) {
      // Picture pixel (x + 5, y + 20) lands at (x, y), so red shows in columns 15 to 19 and rows 4
      // to 11. Row 11 shows the picture's last row, 31, and nothing is drawn below it. The blue
      // square, in picture rows 2 to 9, is cut off entirely.
      const bool red = x + 5 >= 20 && y + 20 >= 24 && y < 12;
      ASSERT_EQ(dst.at(x, y), red ? kRed : kBlack) << x << "," << y;
    }
  }
}

TEST(ImageList, SmallPictureAndBadIndex) {
  ImageList list;
  list.add_masked(filled(4, 4, kBlue), kWhite);  // the missing pixels count as the mask colour
  Bitmap dst = filled(40, 40, kRed);
  list.draw(dst, 0, 1, 1);
  expect_rect(dst, {1, 1, 5, 5}, kBlue, kRed);
  // Only index 0 exists: one below, one past the end and one far off must all draw nothing.
  for (int n : {-1, 1, 20}) {
    Bitmap untouched = filled(40, 40, kRed);
    list.draw(untouched, n, 0, 0);
    expect_rect(untouched, {}, kBlue, kRed);
  }
}

}  // namespace
}  // namespace mirte::gfx
