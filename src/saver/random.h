#pragma once

#include <cstdint>
#include <functional>

namespace mirte::saver {

// A generator's numbers from one seed on (xoshiro256**: small, fast and of good quality). A copy goes on
// with the same numbers as the original, so a run of them can be drawn again instead of kept.
class RandomSequence {
 public:
  void seed(std::uint64_t value);

  // A uniform integer 0 .. n - 1 (0 when n <= 0), without modulo bias.
  std::int32_t next(std::int32_t n) {
    if (n <= 0) return 0;
    // Lemire's multiply-and-reject: uniform over 0 .. n - 1.
    const auto range = static_cast<std::uint32_t>(n);
    std::uint64_t m = (next_bits() >> 32) * range;
    if (static_cast<std::uint32_t>(m) < range) {
      const std::uint32_t threshold = (0u - range) % range;
      while (static_cast<std::uint32_t>(m) < threshold) m = (next_bits() >> 32) * range;
    }
    return static_cast<std::int32_t>(m >> 32);
  }
  // A uniform real r with 0 <= r < 1 (53 random bits).
  double real() { return static_cast<double>(next_bits() >> 11) * 0x1.0p-53; }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t next_bits() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
  }

  std::uint64_t m_state[4] = {};
};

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
  void seed(std::uint64_t value) { m_sequence.seed(value); }

  // A uniform integer 0 .. n - 1 (0 when n <= 0), without modulo bias.
  std::int32_t next(std::int32_t n) { return m_sequence.next(n); }
  // A uniform real r with 0 <= r < 1 (53 random bits).
  double real() { return m_sequence.real(); }
  // The numbers this generator gives next: a copy draws them again.
  RandomSequence& sequence() { return m_sequence; }

 private:
  SeedSource m_source;
  RandomSequence m_sequence;
};

// Truncation towards zero of a real, as the flock's arithmetic uses it.
std::int32_t trunc_to_int(double value);

}  // namespace mirte::saver
