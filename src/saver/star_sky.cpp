#include "saver/star_sky.h"

#include "gfx/canvas.h"

namespace mirte::saver {

std::int32_t star_unit(std::int32_t width) {
  const std::int64_t w = width;
  return static_cast<std::int32_t>(w * w / 10000);
}

namespace {

// Any colour but pure white, each with the same chance.
gfx::Pixel random_colour(Random& random) {
  return gfx::from_bgr(static_cast<std::uint32_t>(random.next(0xFFFFFF)));
}

}  // namespace

std::vector<Star> scatter_stars(std::int32_t width, std::int32_t height, Random& random) {
  const std::int32_t c = star_unit(width);
  struct Pass {
    std::int32_t count;
    StarShape shape;
    gfx::Pixel colour;  // 1: a random colour per item
  };
  constexpr gfx::Pixel kRandom = 1;
  const Pass passes[] = {
      {5 * c, StarShape::pixel, kStarWhite},    {20 * c, StarShape::pixel, kStarGrey},
      {5 * c, StarShape::pixel, kStarDarkGrey}, {10 * c, StarShape::pixel, kRandom},
      {c, StarShape::block, kStarWhite},        {c, StarShape::block, kRandom},
      {10, StarShape::sparkle, kStarGrey},
  };
  std::vector<Star> stars;
  stars.reserve(static_cast<std::size_t>(51 * static_cast<std::int64_t>(c) + 10));
  std::int32_t number = 0;
  for (const Pass& pass : passes) {
    ++number;
    for (std::int32_t i = 0; i < pass.count; ++i) {
      Star star{number, pass.shape, 0, 0, pass.colour};
      star.x = random.next(width);
      star.y = random.next(height);
      if (pass.colour == kRandom) star.colour = random_colour(random);
      stars.push_back(star);
    }
  }
  return stars;
}

void paint_star(gfx::Bitmap& sky, const Star& star) {
  const std::int32_t x = star.x, y = star.y;
  switch (star.shape) {
    case StarShape::pixel:
      gfx::set_pixel(sky, x, y, star.colour);
      break;
    case StarShape::block:
      gfx::set_pixel(sky, x, y, star.colour);
      gfx::set_pixel(sky, x + 1, y, star.colour);
      gfx::set_pixel(sky, x, y + 1, star.colour);
      gfx::set_pixel(sky, x + 1, y + 1, star.colour);
      break;
    case StarShape::sparkle:
      // A plus sign 5 wide and 7 tall, centred on (x + 2, y + 3), white in the middle.
      for (std::int32_t dy : {0, 1, 2, 4, 5, 6}) gfx::set_pixel(sky, x + 2, y + dy, star.colour);
      for (std::int32_t dx : {0, 1, 3, 4}) gfx::set_pixel(sky, x + dx, y + 3, star.colour);
      gfx::set_pixel(sky, x + 2, y + 3, kStarWhite);
      break;
  }
}

gfx::Bitmap build_star_sky(std::int32_t width, std::int32_t height, Random& random) {
  gfx::Bitmap sky(2 * width, height);
  gfx::fill_black(sky, sky.bounds());
  random.randomize();
  for (const Star& star : scatter_stars(width, height, random)) paint_star(sky, star);
  gfx::stretch_copy(sky, {0, 0, width, height}, sky, {width + 1, 0, 2 * width, height});
  return sky;
}

}  // namespace mirte::saver
