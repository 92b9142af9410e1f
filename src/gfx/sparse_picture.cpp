/*
 * Draws a picture stored as lit pixels and patches, either straight into a whole black frame or
 * band by band through one reused buffer. Both ways lay the lit pixels first and the patches over
 * them in list order, so a later patch wins where two overlap. The banded way first sorts the lit
 * pixels by logical row, then for each band lays the shapes, calls the consumer and lays the same
 * shapes again in black.
 */
#include "gfx/sparse_picture.h"

#include <algorithm>

namespace mirte::gfx {

void draw_sparse(View frame, const SparsePicture& picture) {
  if (picture.scale == 1) {
    for (const SparsePicture::Lit& p : picture.lit) set_pixel(frame, p.x, p.y, p.colour);
  } else {
    for (const SparsePicture::Lit& p : picture.lit) fill(frame, picture.block(p), p.colour);
  }
  for (const SparsePicture::Patch& patch : picture.patches) draw(frame, patch.pixels, patch.area.left, patch.area.top);
}

void draw_sparse_bands(const SparsePicture& picture, std::int32_t rows,
                       const std::function<void(std::int32_t top, ConstView band)>& band) {
  if (picture.width <= 0 || picture.height <= 0 || rows <= 0) return;
  const std::int32_t s = std::max(picture.scale, 1);
  // The lit pixels by logical row, so that a band finds its own at once.
  const std::int32_t logical_rows = (picture.height + s - 1) / s;
  // Counts go one slot up, so that after the running sum row y owns entries row_start[y] to
  // row_start[y + 1] - 1 of by_row. Lit pixels in rows 0, 0 and 2 of three give 0, 2, 2, 3.
  std::vector<std::uint32_t> row_start(static_cast<std::size_t>(logical_rows) + 1, 0);
  for (const SparsePicture::Lit& p : picture.lit) {
    if (p.y < logical_rows) ++row_start[static_cast<std::size_t>(p.y) + 1];
  }
  for (std::size_t y = 0; y < static_cast<std::size_t>(logical_rows); ++y) row_start[y + 1] += row_start[y];
  std::vector<const SparsePicture::Lit*> by_row(row_start.back());
  {
    // A copy serves as the write cursors, since the bands still need the row bounds in row_start.
    std::vector<std::uint32_t> next(row_start.begin(), row_start.end() - 1);
    for (const SparsePicture::Lit& p : picture.lit) {
      if (p.y < logical_rows) by_row[next[static_cast<std::size_t>(p.y)]++] = &p;
    }
  }

  // One band's memory, black; each band's pixels are made black again after it, which costs far less
  // than blackening all of it.
  Bitmap pixels(picture.width, std::min(rows, picture.height));
  for (std::int32_t top = 0; top < picture.height; top += rows) {
    const std::int32_t bottom = std::min(top + rows, picture.height);
    const Rect area{0, top, picture.width, bottom};
    const View view{pixels.row(0), picture.width, bottom - top, picture.width};
    auto lay = [&](bool black) {
      // At scale 3, frame rows 4 to 7 touch logical rows 1 and 2. A block that straddles two bands
      // is visited in both and cut to each.
      for (std::int32_t y = top / s; y <= (bottom - 1) / s; ++y) {
        const std::uint32_t first = row_start[static_cast<std::size_t>(y)], last = row_start[static_cast<std::size_t>(y) + 1];
        if (s == 1) {
          Pixel* row = view.row(y - top);
          // Nothing clips here: x must be below the picture's width.
          for (std::uint32_t i = first; i < last; ++i) row[by_row[i]->x] = black ? 0 : by_row[i]->colour;
          continue;
        }
        for (std::uint32_t i = first; i < last; ++i) {
          const Rect block = intersect(picture.block(*by_row[i]), area);
          fill(view, {block.left, block.top - top, block.right, block.bottom - top}, black ? 0 : by_row[i]->colour);
        }
      }
      for (const SparsePicture::Patch& patch : picture.patches) {
        const Rect part = intersect(patch.area, area);
        if (part.empty()) continue;
        for (std::int32_t y = part.top; y < part.bottom; ++y) {
          Pixel* out = view.row(y - top) + part.left;
          if (black) {
            std::fill_n(out, part.width(), Pixel{0});
          } else {
            std::copy_n(patch.pixels.row(y - patch.area.top) + (part.left - patch.area.left), part.width(), out);
          }
        }
      }
    };
    lay(false);
    band(top, view);
    lay(true);
  }
}

}  // namespace mirte::gfx
