/*
 * Keeps sprites as 32 x 32 pixels plus one 32-bit mask word per row. add_masked derives the mask
 * from the pixels once; draw and opaque afterwards go by the mask alone to decide what shows.
 */
#include "gfx/image_list.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace mirte::gfx {

int ImageList::add_masked(ConstView picture, Pixel mask_colour) {
  Image image;
  image.pixels = Bitmap(kSize, kSize);
  // Laid first, so that whatever a smaller picture does not cover compares equal to the mask
  // colour below and stays transparent.
  fill(image.pixels, image.pixels.bounds(), mask_colour);
  copy_rect(picture, image.pixels, image.pixels.bounds());
  for (std::int32_t y = 0; y < kSize; ++y) {
    for (std::int32_t x = 0; x < kSize; ++x) {
      if (image.pixels.at(x, y) != mask_colour) image.mask[y] |= 1u << x;
    }
  }
  m_images.push_back(std::move(image));
  return count() - 1;
}

bool ImageList::opaque(int n, std::int32_t x, std::int32_t y) const {
  if (n < 0 || n >= count() || x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
  return (m_images[static_cast<std::size_t>(n)].mask[y] >> x) & 1u;
}

void ImageList::draw(View dst, int n, std::int32_t x, std::int32_t y) const {
  if (n < 0 || n >= count()) return;
  const Image& image = m_images[static_cast<std::size_t>(n)];
  const Rect c = intersect({x, y, x + kSize, y + kSize}, dst.bounds());
  for (std::int32_t row = c.top; row < c.bottom; ++row) {
    // The clip keeps row - y and col - x within 0 to 31, as the array index and the shift need.
    const std::uint32_t bits = image.mask[row - y];
    if (bits == 0) continue;
    const Pixel* in = image.pixels.row(row - y);
    Pixel* out = dst.row(row);
    for (std::int32_t col = c.left; col < c.right; ++col) {
      if ((bits >> (col - x)) & 1u) out[col] = in[col - x];
    }
  }
}

}  // namespace mirte::gfx
