// A display that keeps several buffers hands the scene one that is some frames old, or new and black, or
// older than the scene remembers. Whatever it hands, the frame composed there must equal the frame the
// scene composes in a single buffer, and the areas it returns must cover every pixel that changed on the
// display since the frame shown before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "saver/random.h"
#include "saver/scene.h"

namespace mirte::saver {
namespace {

constexpr std::int32_t kWidth = 203, kHeight = 101;  // neither divides by 2

gfx::Bitmap desktop_picture() {
  gfx::Bitmap picture(kWidth, kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x)
      picture.at(x, y) = static_cast<gfx::Pixel>((x * 7 + y * 131) & 0xFFFFFF);
  return picture;
}

// What a step hands the scene: a buffer of the pool (a new one is black), or a copy of the frame just
// composed made into another buffer (as a display does when it brings a spare buffer up to date).
struct Step {
  int buffer;
  bool copy_of_last = false;
};

std::string where(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  for (std::int32_t y = 0; y < a.height(); ++y)
    for (std::int32_t x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y))
        return "first difference at " + std::to_string(x) + "," + std::to_string(y);
  return "none";
}

// Runs `steps` through a scene composing in a pool of buffers and checks each frame against a scene that
// composes in one buffer.
void check_pool(Background background, std::int32_t scale, const std::vector<Step>& steps) {
  Random reference_random = Random::fixed(7), pooled_random = Random::fixed(7);
  Scene reference(background, 15, kWidth, kHeight, scale, desktop_picture(), reference_random);
  Scene pooled(background, 15, kWidth, kHeight, scale, desktop_picture(), pooled_random);
  gfx::Bitmap single(kWidth, kHeight), previous(kWidth, kHeight);
  std::vector<gfx::Bitmap> pool;
  std::vector<int> composed_at;  // the frame each buffer was last composed in; -1: never
  for (int frame = 0; frame < static_cast<int>(steps.size()); ++frame) {
    const Step& step = steps[static_cast<std::size_t>(frame)];
    while (static_cast<int>(pool.size()) <= step.buffer) {
      pool.emplace_back(kWidth, kHeight);
      composed_at.push_back(-1);
    }
    gfx::Bitmap& buffer = pool[static_cast<std::size_t>(step.buffer)];
    const int age = composed_at[static_cast<std::size_t>(step.buffer)] < 0
                        ? 0
                        : frame - composed_at[static_cast<std::size_t>(step.buffer)];
    previous = gfx::Bitmap::copy_of(single);
    reference.compose(single, 1);
    const std::vector<gfx::Rect> changed = pooled.compose(buffer, age);
    composed_at[static_cast<std::size_t>(step.buffer)] = frame;
    SCOPED_TRACE("frame " + std::to_string(frame) + ", buffer " + std::to_string(step.buffer) + " of age " +
                 std::to_string(age));
    ASSERT_EQ(where(single, buffer), "none");
    if (frame > 0 && !changed.empty()) {
      for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
          if (single.at(x, y) == previous.at(x, y)) continue;
          bool listed = false;
          for (const gfx::Rect& r : changed)
            listed = listed || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
          ASSERT_TRUE(listed) << "changed pixel " << x << "," << y << " not in the areas";
        }
      }
    }
    if (step.copy_of_last) {
      // The pool's next buffer takes a copy of this frame: it is then as old as this one.
      pool.emplace_back(gfx::Bitmap::copy_of(buffer));
      composed_at.push_back(frame);
    }
  }
}

// Ages 1 to 4, new black buffers joining mid-run, and one buffer left for 5 frames (older than remembered).
const std::vector<Step> kMixedAges = {{0}, {1}, {0}, {1}, {1}, {2}, {0}, {1}, {0}, {2}, {2},
                                      {1}, {0}, {3}, {2}, {1}, {3}, {0}, {0}, {1}, {2}, {3}};
// Only ages 1 to 4, every buffer a copy of the first frame: nothing is ever drawn from black but the first.
const std::vector<Step> kRememberedAges = {{0, true}, {0, true}, {1}, {2}, {0}, {1}, {1}, {2}, {0}, {1},
                                           {2},       {2},       {0}, {1}, {2}, {0}, {0}, {1}, {2}, {0}};

TEST(SceneBufferAge, AnyAgeGivesTheSingleBufferFrame) {
  for (const Background background : {Background::star_sky, Background::black, Background::desktop}) {
    for (const std::int32_t scale : {1, 2}) {
      SCOPED_TRACE("background " + std::to_string(static_cast<int>(background)) + ", scale " +
                   std::to_string(scale));
      check_pool(background, scale, kMixedAges);
      check_pool(background, scale, kRememberedAges);
    }
  }
}

// Without a background every chick ever drawn stays: a buffer some frames old gets the ones it missed.
TEST(SceneBufferAge, TrailsReachBuffersOfAnyRememberedAge) {
  for (const std::int32_t scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    check_pool(Background::none, scale, kRememberedAges);
  }
}

}  // namespace
}  // namespace mirte::saver
