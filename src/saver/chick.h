#pragma once

#include <array>
#include <cstdint>

namespace mirte::saver {

// One sprite of the flock.
struct TChick {
  std::int32_t Frame = 0;  // index into the sprite sheet: -1 .. 14 after set-up, 0 .. 19 from the first tick
  std::int32_t X = 0;      // left edge in screen pixels
  std::int32_t Y = 0;      // top edge
  std::int32_t DX = 0;     // pixels added to X each tick; never 0 for a chick of the flock
  std::int32_t DY = 0;     // pixels added to Y each tick
  friend constexpr bool operator==(const TChick&, const TChick&) = default;
};

inline constexpr std::int32_t kFlockCapacity = 100;
inline constexpr std::int32_t kSpriteSize = 32;

// The hundred places of the flock, numbered 1 .. 100 as the flock's rules count them (the walking chicks
// sit at places Number and Number - 1).
class Flock {
 public:
  TChick& operator[](std::int32_t i) { return m_entries.at(static_cast<std::size_t>(i - 1)); }
  const TChick& operator[](std::int32_t i) const { return m_entries.at(static_cast<std::size_t>(i - 1)); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  friend bool operator==(const Flock&, const Flock&) = default;

 private:
  std::array<TChick, kFlockCapacity> m_entries{};
};

}  // namespace mirte::saver
