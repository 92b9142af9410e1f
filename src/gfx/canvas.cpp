/*
 * Clips areas against pictures and moves pixels row by row. fill, copy_rect and draw each narrow
 * their area with intersect before they take a row pointer, and their loops check nothing more, so
 * that clip is what keeps the writes inside the picture.
 */
#include "gfx/canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace mirte::gfx {

Rect intersect(const Rect& r, const Rect& bounds) {
  const Rect out{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
                 std::min(r.bottom, bounds.bottom)};
  // When the two lie apart the edges cross: columns 0 to 5 against 8 to 12 give left 8 and right
  // 5. The default rectangle replaces that, so callers get no negative width.
  return out.empty() ? Rect{} : out;
}

Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void fill_black(View dst, const Rect& r) {
  fill(dst, r, kBlack);
}

void fill(View dst, const Rect& r, Pixel colour) {
  const Rect c = intersect(r, dst.bounds());
  if (c.empty()) return;
  // Black, by far the most common fill (taking sprites off), goes through the C library's memset, which
  // writes whole vector registers.
  if (colour == 0) {
    const auto bytes = static_cast<std::size_t>(c.width()) * sizeof(Pixel);
    for (std::int32_t y = c.top; y < c.bottom; ++y) std::memset(dst.row(y) + c.left, 0, bytes);
    return;
  }
  for (std::int32_t y = c.top; y < c.bottom; ++y)
    std::fill(dst.row(y) + c.left, dst.row(y) + c.right, colour);
}

void set_pixel(View dst, std::int32_t x, std::int32_t y, Pixel colour) {
  if (dst.contains(x, y)) dst.at(x, y) = colour;
}

// For example 5 pixels squeezed into 4 read indices 0, 1, 3 and 4, from 5/8, 15/8, 25/8 and 35/8.
// dst_len must not be zero.
std::int32_t stretch_source(std::int32_t j, std::int32_t src_len, std::int32_t dst_len) {
  return static_cast<std::int32_t>((2 * static_cast<std::int64_t>(j) + 1) * src_len /
                                   (2 * static_cast<std::int64_t>(dst_len)));
}

void copy_rect(ConstView src, View dst, const Rect& r) {
  const Rect c = intersect(intersect(r, src.bounds()), dst.bounds());
  for (std::int32_t y = c.top; y < c.bottom; ++y)
    std::copy_n(src.row(y) + c.left, c.width(), dst.row(y) + c.left);
}

void draw(View dst, ConstView src, std::int32_t x, std::int32_t y) {
  const Rect target{x, y, x + src.width(), y + src.height()};
  const Rect c = intersect(target, dst.bounds());
  for (std::int32_t row = c.top; row < c.bottom; ++row) {
    // With x = -3 the clip starts at column 0, so copying starts at source column 3.
    std::copy_n(src.row(row - y) + (c.left - x), c.width(), dst.row(row) + c.left);
  }
}

}  // namespace mirte::gfx
