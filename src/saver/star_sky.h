#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/sparse_picture.h"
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

// A star sky's field kept as where its random numbers start: each pass over it draws its items again,
// which costs less than reading them back, and the megabyte of items at 3840 x 2160 is never written.
class StarField {
 public:
  StarField() = default;  // no field
  // Re-seeds `random` and scatters the stars of a W x H screen, as scatter_star_sky does: the items are
  // the ones it returns, and `random` goes on from where it leaves it.
  StarField(std::int32_t width, std::int32_t height, Random& random);

  bool empty() const { return m_row_start.empty(); }
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // The numbers its items are drawn from.
  const RandomSequence& start() const { return m_start; }
  // The pixels its items paint on the screen, by row: row y's are numbers row_start()[y] ..
  // row_start()[y + 1] - 1. Counted while the numbers were first drawn, for the first picture.
  const std::vector<std::uint32_t>& row_start() const { return m_row_start; }
  // The items, as scatter_star_sky returns them.
  std::vector<Star> stars() const;

 private:
  std::int32_t m_width = 0, m_height = 0;
  RandomSequence m_start;  // the numbers the items are drawn from
  std::vector<std::uint32_t> m_row_start;  // H + 1 starts once scattered
};

// The lit pixels `stars`, painted in order, leave on a black W x H screen: each place once, in the colour
// painted there last, row after row. This is the panorama's first view, worked out without sorting anything.
// W and H are at most SparsePicture::kMaxSide.
std::vector<gfx::SparsePicture::Lit> lit_field(const std::vector<Star>& stars, std::int32_t width,
                                               std::int32_t height);
std::vector<gfx::SparsePicture::Lit> lit_field(const StarField& field);

// The lit pixels of the star panorama, 2W x H: re-seeds `random`, scatters the star field, and works out
// what painting it into columns 0 .. W - 1 and squeezing that into columns W + 1 .. 2W - 1 would light
// (column W keeps what reached it), without the cost of a 2W x H bitmap to paint, keep and scan.
StarIndex index_star_sky(std::int32_t width, std::int32_t height, Random& random);
// The lit pixels of the panorama of W x H that `stars`, painted in order, give.
StarIndex index_stars(const std::vector<Star>& stars, std::int32_t width, std::int32_t height);
StarIndex index_stars(const StarField& field);

}  // namespace mirte::saver
