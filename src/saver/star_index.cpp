#include "saver/star_index.h"

namespace mirte::saver {

StarIndex::StarIndex(const gfx::Bitmap& panorama) {
  for (std::int32_t y = 0; y < panorama.height(); ++y) {
    const gfx::Pixel* row = panorama.row(y);
    for (std::int32_t x = 0; x < panorama.width(); ++x) {
      if (row[x] != 0) m_stars.push_back({x, y, row[x]});
    }
  }
}

void StarIndex::paint(gfx::Bitmap& frame, std::int32_t view_left, bool black) const {
  // Unsigned comparison: one test keeps x within 0 .. width - 1.
  const auto width = static_cast<std::uint32_t>(frame.width());
  for (const Lit& star : m_stars) {
    const auto x = static_cast<std::uint32_t>(star.x - view_left);
    if (x < width && star.y < frame.height())
      frame.at(static_cast<std::int32_t>(x), star.y) = black ? 0 : star.colour;
  }
}

}  // namespace mirte::saver
