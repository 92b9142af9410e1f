#pragma once

#include <cstdint>
#include <functional>

namespace mirte::saver {

// The saver's uniform generator. One object is handed to whoever draws random numbers, so two savers in
// one process never share a sequence. Re-seeding pulls the next seed from the seed source: the program's
// source reads the clock, tests use fixed seeds.
class Random {
 public:
  using SeedSource = std::function<std::uint64_t()>;

  explicit Random(SeedSource source);
  // Seeds seed, seed + 1, seed + 2, ... one per re-seeding: reproducible runs.
  static Random fixed(std::uint64_t seed);
  // Seeds from the high-resolution clock.
  static Random from_clock();

  // Starts a new sequence from the seed source's next seed.
  void randomize();
  // Starts a new sequence from this seed.
  void seed(std::uint64_t value);

  // A uniform integer 0 .. n - 1 (0 when n <= 0), without modulo bias.
  std::int32_t next(std::int32_t n);
  // A uniform real r with 0 <= r < 1 (53 random bits).
  double real();

 private:
  std::uint64_t next_bits();

  SeedSource m_source;
  std::uint64_t m_state[4] = {};
};

// Truncation towards zero of a real, as the flock's arithmetic uses it.
std::int32_t trunc_to_int(double value);

}  // namespace mirte::saver
