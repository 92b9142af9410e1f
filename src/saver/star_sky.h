#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "saver/random.h"
#include "saver/star_index.h"

namespace mirte::saver {

inline constexpr gfx::Pixel kStarWhite = gfx::from_bgr(0xFFFFFF);
inline constexpr gfx::Pixel kStarGrey = gfx::from_bgr(0x999999);
inline constexpr gfx::Pixel kStarDarkGrey = gfx::from_bgr(0x555555);

// The star unit of a screen W pixels wide: W * W / 10000, whole. The height plays no part.
std::int32_t star_unit(std::int32_t width);

enum class StarShape : std::uint8_t { pixel, block, sparkle };

// One item of the star field: a shape anchored at (x, y) in one colour (a sparkle's centre is always white).
struct Star {
  std::int32_t pass = 0;  // 1 .. 7, the order of drawing
  StarShape shape = StarShape::pixel;
  std::int32_t x = 0, y = 0;
  gfx::Pixel colour = 0;
};

// The items of the seven passes in drawing order, every anchor in 0 .. W - 1 x 0 .. H - 1: 5c white,
// 20c grey, 5c dark-grey and 10c random-colour pixels, c white and c random-colour 2 x 2 blocks, and 10
// sparkles. A random colour is any colour but pure white.
std::vector<Star> scatter_stars(std::int32_t width, std::int32_t height, Random& random);

// The star sky's field: re-seeds `random` and scatters the stars of a W x H screen.
std::vector<Star> scatter_star_sky(std::int32_t width, std::int32_t height, Random& random);

// The lit pixels of the panorama of W x H that `stars`, painted in order, give.
StarIndex index_stars(const std::vector<Star>& stars, std::int32_t width, std::int32_t height);

}  // namespace mirte::saver
