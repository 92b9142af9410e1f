/*
 * Checks the random generator by comparing the numbers it draws. Random::fixed starts from a given
 * seed and randomize() moves it to the next, so whole sequences can be compared number by number.
 * The clock-seeded generator has no known sequence, so there two runs need only differ.
 */
#include "saver/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace mirte::saver {
namespace {

TEST(Random, FixedSeedsRepeatAndReseedingMovesOn) {
  Random a = Random::fixed(42), b = Random::fixed(42);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 50; ++i) {
    first.push_back(a.next(1000));
    ASSERT_EQ(first.back(), b.next(1000));
  }
  a.randomize();  // the next seed, 43: a different sequence
  std::vector<std::int32_t> second;
  for (int i = 0; i < 50; ++i) second.push_back(a.next(1000));
  EXPECT_NE(first, second);
  Random c = Random::fixed(43);
  for (std::int32_t v : second) EXPECT_EQ(v, c.next(1000));
}

TEST(Random, RangesAndDegenerateArguments) {
  Random r = Random::fixed(7);
  // The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit an int.
  for (std::int32_t n : {0, -1, -2147483647 - 1}) EXPECT_EQ(r.next(n), 0);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(r.next(1), 0);
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t v = r.next(0xFFFFFF);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 0xFFFFFF);
    const double d = r.real();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  const std::int32_t big = r.next(2147483647);
  EXPECT_GE(big, 0);
}

// With fixed seeds the counts are the same on every run; the bounds (about six standard deviations) only
// catch a biased or broken generator.
TEST(Random, UniformOverSmallRanges) {
  Random r = Random::fixed(2024);
  constexpr int kDraws = 240000;
  std::array<int, 24> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(r.next(24))];
  // 240000 draws over 24 values average 10000 each. The standard deviation is sqrt(240000 * 1/24 *
  // 23/24), about 98, so 600 is about six of them.
  for (int c : counts) {
    EXPECT_GT(c, 10000 - 600);
    EXPECT_LT(c, 10000 + 600);
  }
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) sum += r.real();
  EXPECT_NEAR(sum / kDraws, 0.5, 0.004);
}

TEST(Random, TwoGeneratorsDoNotDisturbEachOther) {
  // The generator `lone` is the control: a must match it although b draws in between, which fails
  // if generators share state.
  Random a = Random::fixed(5), b = Random::fixed(5), lone = Random::fixed(5);
  for (int i = 0; i < 100; ++i) {
    const std::int32_t x = a.next(100);
    b.next(7);  // b is used differently in between
    ASSERT_EQ(x, lone.next(100));
  }
}

TEST(Random, ClockSeedsDifferBetweenReseedings) {
  Random r = Random::from_clock();
  std::vector<std::int32_t> one, two;
  // With 2^30 possible values, twenty equal draws in a row cannot reasonably happen by chance.
  for (int i = 0; i < 20; ++i) one.push_back(r.next(1 << 30));
  r.randomize();
  for (int i = 0; i < 20; ++i) two.push_back(r.next(1 << 30));
  EXPECT_NE(one, two);
}

TEST(Random, TruncationTowardsZero) {
  struct Case {
    double in;
    std::int32_t out;
  };
  // Inputs beyond the 32-bit range must stop at its nearest limit; a plain cast of 1e12 would be
  // undefined.
  for (const Case c : {Case{0.0, 0}, Case{767.9999, 767}, Case{-0.5, 0}, Case{-2.7, -2},
                       Case{1e12, 2147483647}, Case{-1e12, -2147483647 - 1}}) {
    EXPECT_EQ(trunc_to_int(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace mirte::saver
