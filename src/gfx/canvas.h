#pragma once

// The drawing operations every window draws through. All of them clip: a rectangle or point that lies
// partly or wholly outside a picture touches only the pixels inside it, and never reads outside its source.
// They draw into views, so that a frame can be composed in memory the display owns as well as in a Bitmap.

#include <cstdint>

#include "gfx/bitmap.h"

namespace mirte::gfx {

inline constexpr Pixel kBlack = 0x000000;
inline constexpr Pixel kWhite = 0xFFFFFF;

// The part of `r` that lies inside `bounds` (empty when they do not meet).
Rect intersect(const Rect& r, const Rect& bounds);
// The smallest rectangle holding both; an empty rectangle adds nothing.
Rect unite(const Rect& a, const Rect& b);

// Fills `r` with black.
void fill_black(View dst, const Rect& r);
// Fills `r` with one colour.
void fill(View dst, const Rect& r, Pixel colour);

// Sets one pixel; a pixel outside the bitmap is ignored.
void set_pixel(View dst, std::int32_t x, std::int32_t y, Pixel colour);

// Copies `src_rect` of `src` onto `dst_rect` of `dst`, scaled to the destination's size, each pixel copied
// unchanged. Resampling is nearest-neighbour from the centre of each destination pixel: destination column
// j (0-based within dst_rect) takes source column src_rect.left + floor((2j + 1) * sw / (2 * dw)), and rows
// alike. Squeezing W columns into W - 1 therefore drops exactly one column, the middle one, (W - 1) / 2.
// Equal sizes copy pixel for pixel. `src` and `dst` may share pixels, also in overlapping rectangles.
void stretch_copy(ConstView src, const Rect& src_rect, View dst, const Rect& dst_rect);
// The source index, 0-based within its span, that stretch_copy samples for destination index j of a span of
// `src_len` pixels shown in `dst_len`.
std::int32_t stretch_source(std::int32_t j, std::int32_t src_len, std::int32_t dst_len);

// Copies the same-sized rectangle `r` from `src` to `dst` (two pictures of any sizes that share no pixels).
void copy_rect(ConstView src, View dst, const Rect& r);

// Draws the whole of `src` with its top-left corner at (x, y), opaque, cut off at the edges of `dst`.
void draw(View dst, ConstView src, std::int32_t x, std::int32_t y);

}  // namespace mirte::gfx
