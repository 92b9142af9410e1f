#pragma once

#include <array>
#include <cstdint>

namespace mirte::saver {

// One sprite of the flock.
struct Chick {
  std::int32_t frame = 0;  // index into the sprite sheet: -1 .. 14 after set-up, 0 .. 19 from the first tick
  std::int32_t x = 0;      // left edge in screen pixels
  std::int32_t y = 0;      // top edge
  std::int32_t dx = 0;     // pixels added to x each tick; never 0 for a chick of the flock
  std::int32_t dy = 0;     // pixels added to y each tick
  friend constexpr bool operator==(const Chick&, const Chick&) = default;
};

inline constexpr std::int32_t kFlockCapacity = 100;
inline constexpr std::int32_t kSpriteSize = 32;

// The hundred places of the flock, numbered 1 .. 100 as the flock's rules count them (the walking chicks
// sit at places count and count - 1).
class Flock {
 public:
  Chick& operator[](std::int32_t i) { return m_entries.at(static_cast<std::size_t>(i - 1)); }
  const Chick& operator[](std::int32_t i) const { return m_entries.at(static_cast<std::size_t>(i - 1)); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  friend bool operator==(const Flock&, const Flock&) = default;

 private:
  std::array<Chick, kFlockCapacity> m_entries{};
};

}  // namespace mirte::saver
