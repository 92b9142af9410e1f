#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::saver {

// The lit pixels of a star panorama, kept apart so that a tick can move the sky by touching only its stars:
// the sky is black but for a few thousand pixels, and rewriting those costs far less than copying a frame.
class StarIndex {
 public:
  StarIndex() = default;
  // Every pixel of `panorama` that is not black.
  explicit StarIndex(const gfx::Bitmap& panorama);

  // Sets to black, in `frame`, the stars of the view whose left edge is panorama column `view_left`.
  void erase(gfx::Bitmap& frame, std::int32_t view_left) const { paint(frame, view_left, true); }
  // Draws, in `frame`, the stars of the view whose left edge is panorama column `view_left`.
  void draw(gfx::Bitmap& frame, std::int32_t view_left) const { paint(frame, view_left, false); }

  std::size_t size() const { return m_stars.size(); }

 private:
  struct Lit {
    std::int32_t x, y;
    gfx::Pixel colour;
  };
  void paint(gfx::Bitmap& frame, std::int32_t view_left, bool black) const;

  std::vector<Lit> m_stars;
};

}  // namespace mirte::saver
