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

// Nearest-neighbour resampling of a span of `src_len` pixels shown in `dst_len`: the source index, 0-based
// within its span, for destination index j, sampled at the centre of the destination pixel:
// floor((2j + 1) * src_len / (2 * dst_len)). Squeezing W into W - 1 therefore drops exactly one index, the
// middle one, (W - 1) / 2; equal lengths map index to index.
std::int32_t stretch_source(std::int32_t j, std::int32_t src_len, std::int32_t dst_len);

// Copies the same-sized rectangle `r` from `src` to `dst` (two pictures of any sizes that share no pixels).
void copy_rect(ConstView src, View dst, const Rect& r);

// Draws the whole of `src` with its top-left corner at (x, y), opaque, cut off at the edges of `dst`.
void draw(View dst, ConstView src, std::int32_t x, std::int32_t y);

}  // namespace mirte::gfx
