#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::gfx {

// A list of 32 x 32 images, each with a one-bit mask, drawn through the mask.
class ImageList {
 public:
  static constexpr std::int32_t kSize = 32;

  // Appends a copy of the top-left 32 x 32 pixels of `picture` (missing pixels count as `mask_colour`)
  // and a mask that is transparent exactly where the picture has `mask_colour`. Returns the new index.
  int add_masked(ConstView picture, Pixel mask_colour);

  int count() const { return static_cast<int>(m_images.size()); }
  const Bitmap& image(int n) const { return m_images.at(static_cast<std::size_t>(n)).pixels; }
  // True where image n is drawn (opaque).
  bool opaque(int n, std::int32_t x, std::int32_t y) const;

  // Draws image n with its top-left corner at (x, y): opaque pixels replace those of `dst`, transparent
  // ones leave it as it was; cut off at every edge of `dst`. An index outside the list draws nothing.
  void draw(View dst, int n, std::int32_t x, std::int32_t y) const;

 private:
  struct Image {
    Bitmap pixels;
    std::uint32_t mask[kSize] = {};  // bit x of row y set: opaque
  };
  std::vector<Image> m_images;
};

}  // namespace mirte::gfx
