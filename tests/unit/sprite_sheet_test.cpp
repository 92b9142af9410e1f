/*
 * Checks the built sprite sheet against the pictures it is made from. The first test compares
 * frames with each other, to see that they repeat just where the frame table names the same
 * picture. The second draws each frame over red and compares every pixel with its source, white
 * counting as transparent.
 */
#include "saver/sprite_sheet.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "pictures.h"

namespace mirte::saver {
namespace {

TEST(SpriteSheet, TwentyFramesInFiveCyclesWithTheirRepeats) {
  const gfx::ImageList sheet = build_sprite_sheet();
  ASSERT_EQ(sheet.count(), 20);
  for (const auto& [a, b] : {std::pair{3, 1}, std::pair{11, 9}, std::pair{14, 12}, std::pair{15, 13},
                             std::pair{18, 16}, std::pair{19, 17}}) {
    EXPECT_EQ(sheet.image(a), sheet.image(b)) << a << " repeats " << b;
  }
  // The other frames are all different pictures.
  for (int a = 0; a < 20; ++a) {
    for (int b = a + 1; b < 20; ++b) {
      // Frames that share a source picture are skipped; the rest must differ pairwise.
      if (kFramePictures[static_cast<std::size_t>(a)] != kFramePictures[static_cast<std::size_t>(b)]) {
        EXPECT_FALSE(sheet.image(a) == sheet.image(b)) << a << " and " << b;
      }
    }
  }
}

TEST(SpriteSheet, EveryFrameOverRedKeepsRedExactlyWhereThePictureIsWhite) {
  const gfx::ImageList sheet = build_sprite_sheet();
  constexpr gfx::Pixel kRed = 0xFF0000;
  for (int frame = 0; frame < 20; ++frame) {
    const gfx::Bitmap picture = resources::saver_picture(kFramePictures[static_cast<std::size_t>(frame)]);
    ASSERT_EQ(picture.width(), 32);
    gfx::Bitmap dst(40, 40);
    gfx::fill(dst, dst.bounds(), kRed);
    sheet.draw(dst, frame, 4, 4);
    int opaque = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        // The 32-pixel frame drawn at 4 covers 4 to 35, leaving a border that must stay red.
        const bool inside = x >= 4 && y >= 4 && x < 36 && y < 36;
        const bool white = inside && picture.at(x - 4, y - 4) == gfx::kWhite;
        const gfx::Pixel want = !inside || white ? kRed : picture.at(x - 4, y - 4);
        ASSERT_EQ(dst.at(x, y), want) << "frame " << frame << " at " << x << "," << y;
        opaque += inside && !white;
      }
    }
    // An entirely white picture would pass the comparison above, so a minimum of visible pixels is
    // required.
    EXPECT_GT(opaque, 200) << "frame " << frame << " shows a chick";
  }
}

}  // namespace
}  // namespace mirte::saver
