#include "saver/flock.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace mirte::saver {
namespace {

TEST(Flock, StoredFrameForEachDraw) {
  // r = Random(24) -> stored frame, one row per r.
  const std::array<std::int32_t, 24> expected = {-1, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1,
                                                 2,  2,  2,  2,  3, 4, 5, 6, 7, 8, 9, 10};
  for (std::int32_t r = 0; r < 24; ++r)
    EXPECT_EQ(frame_for_draw(r), expected[static_cast<std::size_t>(r)]) << r;
  // The first frames shown: r 16 starts at 0, r 20 at 4, no chick starts at frame 8.
  EXPECT_EQ(advance_frame(frame_for_draw(16)), 0);
  EXPECT_EQ(advance_frame(frame_for_draw(20)), 4);
  for (std::int32_t r = 0; r < 24; ++r) EXPECT_NE(advance_frame(frame_for_draw(r)), 8);
}

TEST(Flock, FrameAdvanceWrapsEachCycle) {
  struct Case {
    std::int32_t from, to;
  };
  for (const Case c : {Case{3, 0}, Case{7, 4}, Case{11, 8}, Case{15, 12}, Case{19, 16}, Case{-1, 0},
                       Case{13, 14}, Case{0, 1}, Case{16, 17}, Case{9, 10}}) {
    EXPECT_EQ(advance_frame(c.from), c.to) << c.from;
  }
}

TEST(Flock, MovesAndBounces) {
  // A screen of 800 x 600: X bounds 0 .. 768, Y bounds 0 .. 568.
  struct Case {
    Chick in;
    Chick out;
  };
  const Case cases[] = {
      {{0, 766, 100, 2, 1}, {1, 768, 101, 2, 1}},    // reaches the right bound, no bounce
      {{0, 767, 100, 2, 1}, {1, 766, 101, -2, 1}},   // 769: back by 3, turned round
      {{0, 1, 100, -2, 1}, {1, 2, 101, 2, 1}},       // -1: forward by 3
      {{0, 2, 100, -2, 1}, {1, 0, 101, -2, 1}},      // reaches 0, no bounce
      {{0, 100, 566, 1, 2}, {1, 101, 568, 1, 2}},    // the same against the bottom
      {{0, 100, 567, 1, 2}, {1, 101, 566, 1, -2}},   //
      {{0, 100, 1, 1, -2}, {1, 101, 2, 1, 2}},       // and the top
      {{0, 100, 2, 1, -2}, {1, 101, 0, 1, -2}},      //
      {{11, 100, 100, 3, -3}, {8, 103, 97, 3, -3}},  // no move changes the cycle
      // Walkers: right edge turns walk-right to walk-left's first frame, left edge the other way.
      {{13, 767, 100, 3, -1}, {16, 767, 99, -3, -1}},
      {{10, 767, 100, 3, -1}, {11, 767, 99, -3, -1}},  // a step chick keeps its frame
      {{19, 1, 100, -2, 1}, {12, 2, 101, 2, 1}},
      {{15, 1, 100, -2, 1}, {12, 2, 101, 2, 1}},   // walk-right at the left edge stays walk-right
      {{3, 1, 100, -2, 1}, {0, 2, 101, 2, 1}},     // others keep their frame
      {{17, 767, 1, 3, -3}, {18, 767, 1, -3, 3}},  // walk-left at the right edge stays walk-left
      {{-1, 100, 100, 1, 1}, {0, 101, 101, 1, 1}},
  };
  for (const Case& c : cases) {
    Chick chick = c.in;
    move_chick(chick, 800, 600);
    EXPECT_EQ(chick, c.out) << "from frame " << c.in.frame << " at " << c.in.x << "," << c.in.y;
  }
}

TEST(Flock, ChicksStayInsideTheScreen) {
  Random random = Random::fixed(99);
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{34, 35}, std::pair{1920, 1080}}) {
    Flock flock;
    setup_flock(flock, 100, w, h, random);
    for (int tick = 0; tick < 3000; ++tick) {
      for (std::int32_t i = 1; i <= 100; ++i) {
        move_chick(flock[i], w, h);
        ASSERT_GE(flock[i].x, 0);
        ASSERT_LE(flock[i].x, w - 32);
        ASSERT_GE(flock[i].y, 0);
        ASSERT_LE(flock[i].y, h - 32);
        ASSERT_GE(flock[i].frame, 0);
        ASSERT_LE(flock[i].frame, 19);
      }
    }
  }
}

TEST(Flock, WalkersAndUntouchedPlacesByNumber) {
  struct Case {
    std::int32_t number;
    std::int32_t set_up;                       // places set up: 1 .. set_up
    std::int32_t first_walker, second_walker;  // 0: none
  };
  const Case cases[] = {
      {-1, 0, 0, 0},
      {0, 0, 0, 0},
      {1, 1, 0, 0},
      {5, 5, 0, 0},
      {6, 6, 6, 0},
      {10, 10, 10, 0},
      {11, 11, 11, 10},
      {20, 20, 20, 19},
      {100, 100, 100, 99},
      {150, 100, 100, 99},
      {2147483647, 100, 100, 99},
  };
  for (const Case& c : cases) {
    Random random = Random::fixed(1);
    Flock flock;
    setup_flock(flock, c.number, 800, 600, random);
    for (std::int32_t i = 1; i <= kFlockCapacity; ++i) {
      const Chick& chick = flock[i];
      if (i > c.set_up) {
        EXPECT_EQ(chick, Chick{}) << "Number " << c.number << " place " << i;
        continue;
      }
      EXPECT_NE(chick.dx, 0);
      EXPECT_NE(chick.dy, 0);
      EXPECT_GE(chick.x, 0);
      EXPECT_LE(chick.x, 800 - 33);
      EXPECT_GE(chick.y, 0);
      EXPECT_LE(chick.y, 600 - 33);
      if (i == c.first_walker) {
        EXPECT_EQ(chick.frame, 13);
        EXPECT_EQ(chick.dx, 3);
        EXPECT_EQ(chick.dy, -1);
      } else if (i == c.second_walker) {
        EXPECT_EQ(chick.frame, 14);
        EXPECT_EQ(chick.dx, 2);
        EXPECT_EQ(chick.dy, 1);
      } else {
        EXPECT_GE(chick.frame, -1);
        EXPECT_LE(chick.frame, 10);
        const std::int32_t limit = chick.frame > 7 ? 2 : 3;
        EXPECT_LE(std::abs(chick.dx), limit);
        EXPECT_LE(std::abs(chick.dy), limit);
      }
    }
  }
}

TEST(Flock, SetUpLeavesPlacesAboveNumberAsTheyWere) {
  Flock flock;
  for (std::int32_t i = 1; i <= kFlockCapacity; ++i) flock[i] = {i, i, i, i, i};
  Random random = Random::fixed(3);
  setup_flock(flock, 4, 800, 600, random);
  for (std::int32_t i = 5; i <= kFlockCapacity; ++i) EXPECT_EQ(flock[i], (Chick{i, i, i, i, i}));
}

// Many chicks from fixed seeds: the cycles, step sizes and signs follow their chances. The bounds are
// several standard deviations wide and the seeds fixed, so this cannot flake.
TEST(Flock, DistributionsOfCyclesAndSteps) {
  std::map<std::int32_t, int> frames;
  std::map<std::int32_t, int> steps_free, steps_held;
  int total = 0;
  std::int64_t x_sum = 0;
  for (std::uint64_t seed = 0; seed < 600; ++seed) {
    Random random = Random::fixed(seed * 1000);
    Flock flock;
    setup_flock(flock, 100, 1032, 600, random);
    for (std::int32_t i = 1; i <= 98; ++i) {  // leave out the walkers
      const Chick& c = flock[i];
      ++frames[c.frame];
      ++total;
      x_sum += c.x;
      auto& steps = c.frame > 7 ? steps_held : steps_free;
      ++steps[c.dx];
      ++steps[c.dy];
    }
  }
  ASSERT_EQ(total, 58800);
  // Stored frames -1, 0, 1, 2 each 4/24; 3 .. 10 each 1/24.
  for (const auto& [frame, count] : frames) {
    const double p = frame <= 2 ? 4.0 / 24 : 1.0 / 24;
    const double sd = std::sqrt(total * p * (1 - p));
    EXPECT_NEAR(count, total * p, 6 * sd) << "frame " << frame;
  }
  EXPECT_EQ(frames.size(), 12u);
  // Free steps: 1, 2, 3 and their negatives, 1/6 each. Held steps: 1 with 1/6, 2 with 2/6, each sign.
  int free_total = 0, held_total = 0;
  for (const auto& [v, n] : steps_free) free_total += n;
  for (const auto& [v, n] : steps_held) held_total += n;
  EXPECT_EQ(steps_free.size(), 6u);
  for (const auto& [v, n] : steps_free) {
    EXPECT_NEAR(n, free_total / 6.0, 6 * std::sqrt(free_total * (1.0 / 6) * (5.0 / 6))) << v;
  }
  EXPECT_EQ(steps_held.size(), 4u);
  for (const auto& [v, n] : steps_held) {
    const double p = std::abs(v) == 1 ? 1.0 / 6 : 2.0 / 6;
    EXPECT_NEAR(n, held_total * p, 6 * std::sqrt(held_total * p * (1 - p))) << v;
  }
  // X uniform over 0 .. 999: mean near 499.5.
  EXPECT_NEAR(static_cast<double>(x_sum) / total, 499.5, 6 * 288.7 / std::sqrt(total));
}

TEST(Flock, TinyScreensGiveNegativeButHarmlessPositions) {
  // W or H below a sprite: the position range is negative and nothing else breaks.
  Random random = Random::fixed(11);
  Flock flock;
  setup_flock(flock, 12, 10, 0, random);
  for (std::int32_t i = 1; i <= 12; ++i) {
    EXPECT_LE(flock[i].x, 0);
    EXPECT_GE(flock[i].x, 10 - 32);
    EXPECT_LE(flock[i].y, 0);
    move_chick(flock[i], 10, 0);
  }
}

}  // namespace
}  // namespace mirte::saver
