// A window that starts black is shown the first frame as its lit pixels and the chicks' areas alone. Laid
// over black, that picture must be the frame compose() gives, and the scene must go on from it as from
// a composed first frame: the second frame, composed in a new black buffer, equals the one composed over
// the first, and so do the frames after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/sparse_picture.h"
#include "saver/random.h"
#include "saver/scene.h"

namespace mirte::saver {
namespace {

std::string where(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  for (std::int32_t y = 0; y < a.height(); ++y)
    for (std::int32_t x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) return "first difference at " + std::to_string(x) + "," + std::to_string(y);
  return "none";
}

struct Case {
  Background background;
  std::int32_t width, height, scale, count;
};

class FirstPicture : public testing::TestWithParam<Case> {};

TEST_P(FirstPicture, IsTheFirstFrameAndTheSceneGoesOnFromIt) {
  const Case c = GetParam();
  Random reference_random = Random::fixed(11), sparse_random = Random::fixed(11);
  Scene reference(c.background, c.count, c.width, c.height, c.scale, gfx::Bitmap(), reference_random);
  Scene sparse(c.background, c.count, c.width, c.height, c.scale, gfx::Bitmap(), sparse_random);

  gfx::Bitmap composed(c.width, c.height);
  reference.compose(composed, 0);
  gfx::SparsePicture picture;
  ASSERT_TRUE(sparse.first_picture(picture));
  gfx::Bitmap laid(c.width, c.height);
  gfx::draw_sparse(laid, picture);
  ASSERT_EQ(laid, composed) << where(laid, composed);
  for (const gfx::SparsePicture::Lit& p : picture.lit) ASSERT_NE(p.colour, 0u) << p.x << "," << p.y;

  // Band by band, as a display writes it out, with bands that cut chicks and blocks.
  gfx::Bitmap banded(c.width, c.height);
  std::int32_t next_top = 0;
  gfx::draw_sparse_bands(picture, 7, [&](std::int32_t top, gfx::ConstView band) {
    ASSERT_EQ(top, next_top);
    gfx::draw(banded, band, 0, top);
    next_top = top + band.height();
  });
  EXPECT_EQ(next_top, c.height);
  ASSERT_EQ(banded, composed) << where(banded, composed);
  EXPECT_EQ(sparse.view_left(), reference.view_left());
  EXPECT_EQ(sparse.scroll(), reference.scroll());
  EXPECT_EQ(sparse.flock(), reference.flock());

  // The display's buffers are still black: the next frame is composed in a new one.
  gfx::Bitmap after(c.width, c.height);
  for (int frame = 2; frame <= 4; ++frame) {
    reference.compose(composed, 1);
    sparse.compose(after, frame == 2 ? 0 : 1);
    ASSERT_EQ(after, composed) << "frame " << frame << ": " << where(after, composed);
  }
}

// A display that keeps the picture's buffer (count_first_picture) hands it back later with an age that
// names the picture as the first frame: 1 when it comes back at once, more after frames went to another
// buffer, beyond what the scene remembers when it was held long. Each frame must be the one composed
// from scratch.
TEST_P(FirstPicture, KeptItIsComposedInByItsAge) {
  const Case c = GetParam();
  for (const std::int32_t back_after : {1, 2, 3, Scene::kRememberedFrames, Scene::kRememberedFrames + 2}) {
    SCOPED_TRACE("the picture's buffer handed back after " + std::to_string(back_after) + " frames");
    Random reference_random = Random::fixed(11), sparse_random = Random::fixed(11);
    Scene reference(c.background, c.count, c.width, c.height, c.scale, gfx::Bitmap(), reference_random);
    Scene sparse(c.background, c.count, c.width, c.height, c.scale, gfx::Bitmap(), sparse_random);
    gfx::Bitmap composed(c.width, c.height);
    reference.compose(composed, 0);
    gfx::SparsePicture picture;
    ASSERT_TRUE(sparse.first_picture(picture));
    sparse.count_first_picture();
    EXPECT_FALSE(sparse.before_first_frame());
    gfx::Bitmap first(c.width, c.height), other(c.width, c.height);
    gfx::draw_sparse(first, picture);
    for (std::int32_t frame = 2; frame <= back_after + 2; ++frame) {
      reference.compose(composed, 1);
      if (frame == back_after + 1) {
        sparse.compose(first, back_after);
        ASSERT_EQ(first, composed) << "frame " << frame << " in the picture's buffer: " << where(first, composed);
      } else if (frame <= back_after) {
        sparse.compose(other, frame == 2 ? 0 : 1);
        ASSERT_EQ(other, composed) << "frame " << frame << ": " << where(other, composed);
      } else {
        // The other buffer again, two frames old now (one when it was never used).
        sparse.compose(other, back_after == 1 ? 0 : 2);
        ASSERT_EQ(other, composed) << "frame " << frame << " after it: " << where(other, composed);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPicture,
    testing::Values(Case{Background::star_sky, 203, 101, 1, 15}, Case{Background::star_sky, 203, 101, 2, 15},
                    Case{Background::star_sky, 203, 101, 3, 50}, Case{Background::star_sky, 320, 240, 1, 1},
                    // smaller than a chick: the chicks' areas are cut by the frame
                    Case{Background::star_sky, 20, 15, 1, 15}, Case{Background::star_sky, 21, 17, 2, 3},
                    Case{Background::black, 203, 101, 1, 15}, Case{Background::black, 203, 101, 2, 50}));

TEST(FirstPicture, OnlyBeforeAnyFrameAndOverBlackOrStars) {
  Random random = Random::fixed(3);
  gfx::Bitmap desktop(64, 48);
  desktop.at(5, 5) = 0x123456;
  Scene over_desktop(Background::desktop, 15, 64, 48, 1, std::move(desktop), random);
  gfx::SparsePicture picture;
  const Flock before = over_desktop.flock();
  EXPECT_FALSE(over_desktop.first_picture(picture));
  EXPECT_EQ(over_desktop.flock(), before);  // nothing stepped

  // Without a background the chicks' trails stay in the buffer: it must hold the first frame's.
  Scene trails(Background::none, 15, 64, 48, 1, gfx::Bitmap(), random);
  EXPECT_FALSE(trails.first_picture(picture));

  Scene composed_once(Background::star_sky, 15, 64, 48, 1, gfx::Bitmap(), random);
  gfx::Bitmap frame(64, 48);
  composed_once.compose(frame, 0);
  EXPECT_FALSE(composed_once.first_picture(picture));

  Scene shown_once(Background::star_sky, 15, 64, 48, 1, gfx::Bitmap(), random);
  ASSERT_TRUE(shown_once.first_picture(picture));
  EXPECT_FALSE(shown_once.first_picture(picture));  // its sky has moved on

  // A place's coordinates hold 16 bits: a screen taller or wider than that is composed as usual. (One
  // pixel wide: the sky has only its sparkles, and its frames stay small.)
  Scene tall_enough(Background::star_sky, 1, 1, gfx::SparsePicture::kMaxSide, 1, gfx::Bitmap(), random);
  EXPECT_TRUE(tall_enough.first_picture(picture));
  Scene too_tall(Background::star_sky, 1, 1, gfx::SparsePicture::kMaxSide + 1, 1, gfx::Bitmap(), random);
  EXPECT_FALSE(too_tall.first_picture(picture));

  // Counted only right after a picture was given: no step of the flock stands for a frame otherwise.
  Scene counted_alone(Background::star_sky, 15, 64, 48, 1, gfx::Bitmap(), random);
  counted_alone.count_first_picture();
  EXPECT_TRUE(counted_alone.before_first_frame());
}

}  // namespace
}  // namespace mirte::saver
