#include "saver/star_sky.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace mirte::saver {

std::int32_t star_unit(std::int32_t width) {
  const std::int64_t w = width;
  return static_cast<std::int32_t>(w * w / 10000);
}

namespace {

// Calls item(star) for each item of the field of a W x H screen, in drawing order, drawing from `numbers`.
template <class Item>
void draw_stars(std::int32_t width, std::int32_t height, RandomSequence& numbers, Item&& item) {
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
  std::int32_t number = 0;
  for (const Pass& pass : passes) {
    ++number;
    for (std::int32_t i = 0; i < pass.count; ++i) {
      Star star{number, pass.shape, 0, 0, pass.colour};
      star.x = numbers.next(width);
      star.y = numbers.next(height);
      // Any colour but pure white, each with the same chance.
      if (pass.colour == kRandom)
        star.colour = gfx::from_bgr(static_cast<std::uint32_t>(numbers.next(0xFFFFFF)));
      item(star);
    }
  }
}

// The items drawn from `numbers`, as a list.
std::vector<Star> star_list(std::int32_t width, std::int32_t height, RandomSequence& numbers) {
  std::vector<Star> stars;
  stars.reserve(static_cast<std::size_t>(42 * static_cast<std::int64_t>(star_unit(width)) + 10));
  draw_stars(width, height, numbers, [&](const Star& star) { stars.push_back(star); });
  return stars;
}

// Calls put(x, y, colour) for every pixel of one item, in the order they are painted.
template <class Put>
void star_pixels(const Star& star, Put&& put) {
  const std::int32_t x = star.x, y = star.y;
  switch (star.shape) {
    case StarShape::pixel:
      put(x, y, star.colour);
      break;
    case StarShape::block:
      put(x, y, star.colour);
      put(x + 1, y, star.colour);
      put(x, y + 1, star.colour);
      put(x + 1, y + 1, star.colour);
      break;
    case StarShape::sparkle:
      // A plus sign 5 wide and 7 tall, centred on (x + 2, y + 3), white in the middle.
      for (std::int32_t dy : {0, 1, 2, 4, 5, 6}) put(x + 2, y + dy, star.colour);
      for (std::int32_t dx : {0, 1, 3, 4}) put(x + dx, y + 3, star.colour);
      put(x + 2, y + 3, kStarWhite);
      break;
  }
}

// Where each row's pixels start in a list of those the items paint in columns 0 .. right - 1 of rows
// 0 .. height - 1, by row: row y is row_start[y] .. row_start[y + 1] - 1.
std::vector<std::uint32_t> count_by_row(const std::vector<Star>& stars, std::int32_t right,
                                        std::int32_t height) {
  std::vector<std::uint32_t> row_start(static_cast<std::size_t>(std::max(height, 0)) + 1, 0);
  for (const Star& star : stars) {
    star_pixels(star, [&](std::int32_t x, std::int32_t y, gfx::Pixel) {
      if (x >= 0 && x < right && y >= 0 && y < height) ++row_start[static_cast<std::size_t>(y) + 1];
    });
  }
  for (std::size_t y = 1; y < row_start.size(); ++y) row_start[y] += row_start[y - 1];
  return row_start;
}

// That list, each row in painting order, laid out from the counts: no list of them in painting order
// is kept beside it.
std::vector<StarIndex::Lit> painted_by_row(const std::vector<Star>& stars, std::int32_t right,
                                           std::int32_t height, const std::vector<std::uint32_t>& row_start) {
  std::vector<StarIndex::Lit> by_row(row_start.back());
  std::vector<std::uint32_t> next(row_start.begin(), row_start.end() - 1);
  for (const Star& star : stars) {
    star_pixels(star, [&](std::int32_t x, std::int32_t y, gfx::Pixel colour) {
      if (x >= 0 && x < right && y >= 0 && y < height)
        by_row[next[static_cast<std::size_t>(y)]++] = {x, y, colour};
    });
  }
  return by_row;
}

}  // namespace

std::vector<Star> scatter_stars(std::int32_t width, std::int32_t height, Random& random) {
  return star_list(width, height, random.sequence());
}

StarIndex index_stars(const std::vector<Star>& stars, std::int32_t width, std::int32_t height) {
  const std::int32_t w = std::max(width, 0), h = std::max(height, 0);

  // The pixels painted into columns 0 .. W of the 2W-wide panorama, by row, in painting order. Those
  // beyond column W are all written over by the squeeze below, those outside the panorama are dropped.
  const std::int32_t right = std::min(w + 1, 2 * w);
  const std::vector<std::uint32_t> row_start = count_by_row(stars, right, h);
  std::vector<StarIndex::Lit> by_row = painted_by_row(stars, right, h, row_start);

  // Where the squeeze of W columns into W + 1 .. 2W - 1 puts each field column (-1: the column it drops).
  std::vector<std::int32_t> squeezed_to(static_cast<std::size_t>(w), -1);
  for (std::int32_t j = 0; j + 1 < w; ++j)
    squeezed_to[static_cast<std::size_t>(gfx::stretch_source(j, w, w - 1))] = w + 1 + j;

  std::vector<StarIndex::Lit> panorama;
  panorama.reserve(by_row.size() * 2);
  for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
    const auto first = by_row.begin() + row_start[y], last = by_row.begin() + row_start[y + 1];
    // Column order; among writes to one place the last painted stays.
    std::stable_sort(first, last, [](const StarIndex::Lit& a, const StarIndex::Lit& b) { return a.x < b.x; });
    const std::size_t row_first = panorama.size();
    for (auto it = first; it != last; ++it) {
      if (it + 1 != last && (it + 1)->x == it->x) continue;
      panorama.push_back(*it);
    }
    const std::size_t row_last = panorama.size();
    for (std::size_t i = row_first; i < row_last; ++i) {
      const StarIndex::Lit p = panorama[i];
      if (p.x < w && squeezed_to[static_cast<std::size_t>(p.x)] >= 0)
        panorama.push_back({squeezed_to[static_cast<std::size_t>(p.x)], p.y, p.colour});
    }
  }
  return StarIndex(h, panorama);
}

std::vector<Star> scatter_star_sky(std::int32_t width, std::int32_t height, Random& random) {
  random.randomize();
  return scatter_stars(width, height, random);
}

}  // namespace mirte::saver
