#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::saver {

// The lit pixels of a star panorama, kept instead of the panorama itself: the sky is black but for a few
// thousand pixels, so a tick that rewrites only the stars of the view costs far less than copying a frame,
// and the 2W x H bitmap need never exist. Pixels are held row by row, in column order within a row, so a
// view is one short range per row and the frame is written from top to bottom.
class StarIndex {
 public:
  struct Lit {
    std::int32_t x, y;
    gfx::Pixel colour;
  };

  StarIndex() = default;
  // From pixels sorted by row, then column, each place at most once; black ones are left out.
  StarIndex(std::int32_t height, const std::vector<Lit>& sorted);

  // Draws, in the black `frame`, the stars of the view whose left edge is panorama column `view_left`.
  // At scale s the panorama is logical: each star is an s x s block of `frame`, and the view is as many
  // logical columns and rows as `frame` shows, the last ones cut.
  // `frame` may be a band of the frame's rows from `top` on.
  void draw(gfx::View frame, std::int32_t view_left, std::int32_t s = 1, std::int32_t top = 0) const;
  // Moves the view of `frame` from `old_left` to `new_left`: the old view's stars go black, the new view's
  // are drawn, one row at a time so that each row is written while it is in the cache.
  void move(gfx::View frame, std::int32_t old_left, std::int32_t new_left, std::int32_t s = 1) const;

  std::size_t size() const { return m_x.size(); }
  // The pixels in row order, for comparing two indexes.
  std::vector<Lit> pixels() const;

 private:
  // move() at a scale above 1.
  void move_blocks(gfx::View frame, std::int32_t old_left, std::int32_t new_left, std::int32_t s,
                   std::int32_t top = 0) const;

  // Columns and colours of row y are [m_row_start[y], m_row_start[y + 1]).
  std::vector<std::uint32_t> m_row_start{0};
  std::vector<std::int32_t> m_x;
  std::vector<gfx::Pixel> m_colour;
};

}  // namespace mirte::saver
