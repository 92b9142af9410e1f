#include "saver/star_sky.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "gfx/canvas.h"
#include "star_panorama.h"

namespace mirte::saver {
namespace {

using reference::build_star_sky;
using reference::index_of;
using reference::paint_star;
using reference::painted_panorama;
using reference::stretch_copy;

TEST(StarSky, StarUnitFromTheWidthAlone) {
  struct Case {
    std::int32_t width, unit;
  };
  for (const Case c : {Case{640, 40}, Case{800, 64}, Case{1024, 104}, Case{1280, 163}, Case{1920, 368},
                       Case{99, 0}, Case{100, 1}, Case{0, 0}, Case{3840, 1474}, Case{141, 1}, Case{142, 2}}) {
    EXPECT_EQ(star_unit(c.width), c.unit) << c.width;
  }
}

TEST(StarSky, PassCountsFollowTheWidth) {
  struct Case {
    std::int32_t w, h;
    std::array<int, 7> counts;
  };
  const Case cases[] = {
      {1024, 768, {520, 2080, 520, 1040, 104, 104, 10}},
      {1024, 40, {520, 2080, 520, 1040, 104, 104, 10}},  // the height plays no part
      {100, 50, {5, 20, 5, 10, 1, 1, 10}},
      {99, 50, {0, 0, 0, 0, 0, 0, 10}},  // only the sparkles
  };
  for (const Case& c : cases) {
    Random random = Random::fixed(1);
    std::array<int, 7> counts{};
    for (const Star& s : scatter_stars(c.w, c.h, random)) ++counts.at(static_cast<std::size_t>(s.pass - 1));
    EXPECT_EQ(counts, c.counts) << c.w << " x " << c.h;
  }
}

TEST(StarSky, AnchorsShapesAndColours) {
  Random random = Random::fixed(8);
  std::set<gfx::Pixel> random_colours;
  int anchors_near_right = 0;
  for (const Star& s : scatter_stars(1024, 300, random)) {
    ASSERT_GE(s.x, 0);
    ASSERT_LT(s.x, 1024);
    ASSERT_GE(s.y, 0);
    ASSERT_LT(s.y, 300);
    if (s.x == 1023) ++anchors_near_right;
    const StarShape want = s.pass <= 4   ? StarShape::pixel
                           : s.pass <= 6 ? StarShape::block
                                         : StarShape::sparkle;
    ASSERT_EQ(s.shape, want);
    switch (s.pass) {
      case 1:
      case 5:
        EXPECT_EQ(s.colour, 0xFFFFFFu);
        break;
      case 2:
      case 7:
        EXPECT_EQ(s.colour, 0x999999u);
        break;
      case 3:
        EXPECT_EQ(s.colour, 0x555555u);
        break;
      default:
        EXPECT_NE(s.colour, 0xFFFFFFu) << "a random colour is never pure white";
        EXPECT_LE(s.colour, 0xFFFFFFu);
        random_colours.insert(s.colour);
    }
  }
  EXPECT_GT(random_colours.size(), 1100u) << "random colours vary";
  EXPECT_GT(anchors_near_right, 0) << "the last column is reachable";
}

// The pixels one item paints into a 12 x 12 sky, as (x, y) -> colour.
std::map<std::pair<int, int>, gfx::Pixel> painted(const Star& star) {
  gfx::Bitmap sky(12, 12);
  gfx::fill_black(sky, sky.bounds());
  paint_star(sky, star);
  std::map<std::pair<int, int>, gfx::Pixel> out;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (sky.at(x, y) != 0) out[{x, y}] = sky.at(x, y);
  return out;
}

TEST(StarSky, ShapesAndWhatFallsOffTheBottom) {
  constexpr gfx::Pixel g = 0x999999, w = 0xFFFFFF, c = 0x123456;
  using Pixels = std::map<std::pair<int, int>, gfx::Pixel>;
  struct Case {
    Star star;
    Pixels expected;
  };
  const Case cases[] = {
      {{1, StarShape::pixel, 3, 4, w}, {{{3, 4}, w}}},
      {{6, StarShape::block, 3, 4, c}, {{{3, 4}, c}, {{4, 4}, c}, {{3, 5}, c}, {{4, 5}, c}}},
      {{6, StarShape::block, 5, 11, c}, {{{5, 11}, c}, {{6, 11}, c}}},  // last row: top two pixels only
      {{6, StarShape::block, 11, 2, c}, {{{11, 2}, c}, {{11, 3}, c}}},  // past the right edge of the bitmap
      {{7, StarShape::sparkle, 1, 2, g},
       {{{3, 2}, g},
        {{3, 3}, g},
        {{3, 4}, g},
        {{1, 5}, g},
        {{2, 5}, g},
        {{3, 5}, w},
        {{4, 5}, g},
        {{5, 5}, g},
        {{3, 6}, g},
        {{3, 7}, g},
        {{3, 8}, g}}},
      {{7, StarShape::sparkle, 4, 11, g}, {{{6, 11}, g}}},  // last row: the top of the vertical arm only
      {{7, StarShape::sparkle, 0, 8, g},
       {{{2, 8}, g},
        {{2, 9}, g},
        {{2, 10}, g},
        {{0, 11}, g},
        {{1, 11}, g},
        {{2, 11}, w},
        {{3, 11}, g},
        {{4, 11}, g}}},
  };
  for (const Case& c : cases) EXPECT_EQ(painted(c.star), c.expected) << c.star.x << "," << c.star.y;
}

TEST(StarSky, PanoramaHalvesAndColumnW) {
  for (const auto& [w, h] : {std::pair{1024, 200}, std::pair{150, 40}, std::pair{99, 30}}) {
    Random a = Random::fixed(77), b = Random::fixed(77);
    const gfx::Bitmap sky = build_star_sky(w, h, a);
    ASSERT_EQ(sky.width(), 2 * w);
    ASSERT_EQ(sky.height(), h);

    // Rebuild the star field alone, from the same seed, to compare against.
    gfx::Bitmap field(2 * w, h);
    b.randomize();
    const auto stars = scatter_stars(w, h, b);
    for (const Star& s : stars) paint_star(field, s);

    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) ASSERT_EQ(sky.at(x, y), field.at(x, y)) << x << "," << y;
      ASSERT_EQ(sky.at(w, y), field.at(w, y)) << "column W keeps what reached it, row " << y;
      for (std::int32_t j = 0; j < w - 1; ++j) {
        const std::int32_t source = j < (w - 1) / 2 ? j : j + 1;
        ASSERT_EQ(sky.at(w + 1 + j, y), field.at(source, y)) << "squeezed column " << j << " row " << y;
      }
    }
  }
}

TEST(StarSky, BlockAndSparkleAtTheRightEdgeReachColumnW) {
  // Painted by hand in the same order as the panorama: the star field, then the squeeze.
  const std::int32_t w = 20, h = 10;
  gfx::Bitmap sky(2 * w, h);
  paint_star(sky, {6, StarShape::block, w - 1, 7, 0x0000FF});
  paint_star(sky, {7, StarShape::sparkle, w - 2, 1, 0x999999});
  stretch_copy(sky, {0, 0, w, h}, sky, {w + 1, 0, 2 * w, h});
  EXPECT_EQ(sky.at(w, 7), 0x999999u) << "the sparkle's arm, painted later, over the block";
  EXPECT_EQ(sky.at(w, 8), 0x0000FFu) << "the block's lower pixel in column W survives the squeeze";
  EXPECT_EQ(sky.at(w, 1), 0x999999u) << "the top of the sparkle's arm";
  EXPECT_EQ(sky.at(w, 4), 0xFFFFFFu) << "the sparkle's centre";
  // Its horizontal arm reached columns W + 1 and W + 2; the squeeze wrote over them.
  EXPECT_EQ(sky.at(w + 1, 4), sky.at(0, 4));
  EXPECT_EQ(sky.at(w + 2, 4), sky.at(1, 4));
}

TEST(StarSky, DegenerateSizesBuildWithoutHarm) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{5, 0}, std::pair{0, 7}}) {
    Random random = Random::fixed(4);
    const gfx::Bitmap sky = build_star_sky(w, h, random);
    EXPECT_EQ(sky.width(), 2 * w);
    EXPECT_EQ(sky.height(), h);
  }
}

using Pixels = std::vector<std::tuple<std::int32_t, std::int32_t, gfx::Pixel>>;

Pixels pixels_of(const StarIndex& index) {
  Pixels out;
  for (const StarIndex::Lit& p : index.pixels()) out.emplace_back(p.x, p.y, p.colour);
  return out;
}

// The saver keeps only the lit pixels, worked out from the stars; they must be exactly the panorama's.
TEST(StarSky, IndexHoldsExactlyThePanoramasLitPixels) {
  // By hand, where the seams are: overlaps (the later item wins, also when it is black), blocks and sparkles
  // reaching column W, W + 1 .. W + 3 and past the last row, and stars in the column the squeeze drops.
  const std::int32_t w = 21, h = 12;
  const std::vector<Star> stars = {
      {1, StarShape::pixel, 3, 3, kStarWhite},
      {4, StarShape::pixel, 3, 3, 0x000000},   // a random colour may be black: it puts the white out
      {4, StarShape::pixel, 10, 0, 0x123456},  // column (W - 1) / 2, which the squeeze drops
      {5, StarShape::block, 9, 5, kStarWhite},
      {6, StarShape::block, w - 1, 7, 0x0000FF},
      {6, StarShape::block, 4, h - 1, 0x00FF00},  // its lower half falls off
      {7, StarShape::sparkle, w - 2, 1, kStarGrey},
      {7, StarShape::sparkle, w - 1, h - 2, kStarGrey},
      {7, StarShape::sparkle, 0, 4, kStarGrey},
  };
  EXPECT_EQ(pixels_of(index_stars(stars, w, h)), pixels_of(index_of(painted_panorama(stars, w, h))));

  // Random skies, odd and tiny widths among them, and the screen sizes that matter. The generator must also
  // end where the plain build leaves it: the flock draws from it next.
  struct Case {
    std::int32_t w, h;
  };
  for (const Case c : {Case{1024, 200}, Case{151, 40}, Case{100, 9}, Case{99, 30}, Case{3, 3}, Case{2, 5},
                       Case{1, 1}, Case{0, 0}, Case{5, 0}, Case{0, 7}, Case{1920, 1080}, Case{3840, 2160}}) {
    Random a = Random::fixed(31), b = Random::fixed(31);
    const StarIndex index = index_stars(scatter_star_sky(c.w, c.h, a), c.w, c.h);
    ASSERT_EQ(pixels_of(index), pixels_of(index_of(build_star_sky(c.w, c.h, b)))) << c.w << " x " << c.h;
    EXPECT_EQ(a.next(1 << 30), b.next(1 << 30)) << c.w << " x " << c.h;
    if (c.w >= 1000) {
      EXPECT_GT(index.size(), 80u * static_cast<std::size_t>(star_unit(c.w))) << "both halves lit";
    }
  }
}

// Drawing a view and moving it, as the tick does, give what a copy of that view of the panorama gives: at
// every offset 0 .. W, across the jump from W back to 0, and for a jump anywhere.
TEST(StarSky, ViewsDrawnFromTheIndexEqualCopiesOfThePanorama) {
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{200, 60}}) {
    Random a = Random::fixed(5), b = Random::fixed(5);
    const StarIndex index = index_stars(scatter_star_sky(w, h, a), w, h);
    const gfx::Bitmap sky = build_star_sky(w, h, b);
    const auto view = [&](std::int32_t left) {
      gfx::Bitmap v(w, h);
      stretch_copy(sky, {left, 0, left + w, h}, v, v.bounds());
      return v;
    };
    gfx::Bitmap frame(w, h);
    index.draw(frame, 0);
    ASSERT_EQ(frame, view(0));
    std::vector<std::int32_t> offsets;
    for (std::int32_t left = 1; left <= w; ++left) offsets.push_back(left);
    offsets.insert(offsets.end(), {0, 1, w - 3, 4, w});
    std::int32_t shown = 0;
    for (const std::int32_t left : offsets) {
      index.move(frame, shown, left);
      ASSERT_EQ(frame, view(left)) << w << " x " << h << ": " << shown << " -> " << left;
      shown = left;
    }
  }
}

}  // namespace
}  // namespace mirte::saver
