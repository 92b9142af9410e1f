/*
 * Draws seeds from a source, spreads each over a sequence's four state words, and cuts reals to
 * 32-bit integers.
 */
#include "saver/random.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace mirte::saver {

namespace {

// Spreads one 64-bit seed over the generator's state (splitmix64).
std::uint64_t split_mix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(SeedSource source) : m_source(std::move(source)) {
  randomize();
}

Random Random::fixed(std::uint64_t seed) {
  // Copies of the generator share this counter. The constructor takes the first seed: fixed(5)
  // starts from 5, and the next randomize() uses 6.
  auto next = std::make_shared<std::uint64_t>(seed);
  return Random([next] { return (*next)++; });
}

Random Random::from_clock() {
  // The counter keeps two re-seedings within one clock tick apart.
  auto counter = std::make_shared<std::uint64_t>(0);
  return Random([counter] {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (0xD1B54A32D192ED03ull * ++*counter);
  });
}

void Random::randomize() {
  seed(m_source ? m_source() : 0);
}

void RandomSequence::seed(std::uint64_t value) {
  // Each call advances `value`, and split_mix gives different words for different inputs, so at
  // most one is zero; an all-zero state would yield only zeros.
  for (auto& word : m_state) word = split_mix(value);
}

std::int32_t trunc_to_int(double value) {
  // Negated so that NaN ends here too; -2147483648.5 passes and truncates into range.
  if (!(value > std::numeric_limits<std::int32_t>::min() - 1.0))
    return std::numeric_limits<std::int32_t>::min();
  if (!(value < std::numeric_limits<std::int32_t>::max() + 1.0))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace mirte::saver
