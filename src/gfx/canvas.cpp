#include "gfx/canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace mirte::gfx {

Rect intersect(const Rect& r, const Rect& bounds) {
  const Rect out{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
                 std::min(r.bottom, bounds.bottom)};
  return out.empty() ? Rect{} : out;
}

Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void fill_black(Bitmap& dst, const Rect& r) {
  fill(dst, r, kBlack);
}

void fill(Bitmap& dst, const Rect& r, Pixel colour) {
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

void set_pixel(Bitmap& dst, std::int32_t x, std::int32_t y, Pixel colour) {
  if (dst.contains(x, y)) dst.at(x, y) = colour;
}

std::int32_t stretch_source(std::int32_t j, std::int32_t src_len, std::int32_t dst_len) {
  return static_cast<std::int32_t>((2 * static_cast<std::int64_t>(j) + 1) * src_len /
                                   (2 * static_cast<std::int64_t>(dst_len)));
}

void stretch_copy(const Bitmap& src, const Rect& src_rect, Bitmap& dst, const Rect& dst_rect) {
  if (src_rect.empty() || dst_rect.empty()) return;
  const Rect clip = intersect(dst_rect, dst.bounds());
  if (clip.empty()) return;

  // Reading from a bitmap while writing it would smear overlapping rectangles: read a copy instead.
  Bitmap scratch;
  const Bitmap* from = &src;
  if (&src == &dst && !intersect(src_rect, dst_rect).empty()) {
    scratch = src;
    from = &scratch;
  }

  const std::int32_t sw = src_rect.width(), sh = src_rect.height();
  const std::int32_t dw = dst_rect.width(), dh = dst_rect.height();
  std::vector<std::int32_t> columns(static_cast<std::size_t>(clip.width()));
  for (std::int32_t x = clip.left; x < clip.right; ++x) {
    columns[static_cast<std::size_t>(x - clip.left)] =
        src_rect.left + stretch_source(x - dst_rect.left, sw, dw);
  }
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    const std::int32_t sy = src_rect.top + stretch_source(y - dst_rect.top, sh, dh);
    if (sy < 0 || sy >= from->height()) continue;
    const Pixel* in = from->row(sy);
    Pixel* out = dst.row(y);
    if (sw == dw && src_rect.left >= 0 && src_rect.right <= from->width()) {
      std::copy_n(in + columns.front(), clip.width(), out + clip.left);
      continue;
    }
    for (std::int32_t x = clip.left; x < clip.right; ++x) {
      const std::int32_t sx = columns[static_cast<std::size_t>(x - clip.left)];
      if (sx >= 0 && sx < from->width()) out[x] = in[sx];
    }
  }
}

void copy_rect(const Bitmap& src, Bitmap& dst, const Rect& r) {
  const Rect c = intersect(intersect(r, src.bounds()), dst.bounds());
  for (std::int32_t y = c.top; y < c.bottom; ++y)
    std::copy_n(src.row(y) + c.left, c.width(), dst.row(y) + c.left);
}

void draw(Bitmap& dst, const Bitmap& src, std::int32_t x, std::int32_t y) {
  const Rect target{x, y, x + src.width(), y + src.height()};
  const Rect c = intersect(target, dst.bounds());
  for (std::int32_t row = c.top; row < c.bottom; ++row) {
    std::copy_n(src.row(row - y) + (c.left - x), c.width(), dst.row(row) + c.left);
  }
}

}  // namespace mirte::gfx
