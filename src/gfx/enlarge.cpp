/*
 * Turns logical pixels into square blocks of screen pixels, either straight from a picture or
 * ahead of time for sprites. EnlargedImageList runs enlarge once per image in its constructor and
 * turns the image's mask into runs of opaque pixels; its draw then copies those runs without
 * looking at the mask again.
 */
#include "gfx/enlarge.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace mirte::gfx {

std::int32_t logical_length(std::int32_t length, std::int32_t s) {
  if (length <= 0) return 0;
  // Rounds up: 10 pixels at scale 3 give 12 / 3 = 4. s must be at least 1.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(length) + s - 1) / s);
}

Rect scale_rect(const Rect& r, std::int32_t s) {
  return {r.left * s, r.top * s, r.right * s, r.bottom * s};
}

void enlarge(ConstView src, const Rect& src_rect, View dst, std::int32_t s) {
  if (s < 1) return;
  // Only logical pixels that exist and land on the screen.
  const Rect logical = intersect(intersect(src_rect, src.bounds()),
                                 {0, 0, logical_length(dst.width(), s), logical_length(dst.height(), s)});
  if (logical.empty()) return;
  // The last block in each direction can stick out: width 10 at scale 3 takes logical columns 0 to
  // 3, whose 12 screen pixels are cut to 10.
  const Rect screen = intersect(scale_rect(logical, s), dst.bounds());
  for (std::int32_t y = logical.top; y < logical.bottom; ++y) {
    const Pixel* in = src.row(y);
    const std::int32_t first_row = y * s;
    const std::int32_t end_row = std::min(first_row + s, screen.bottom);
    // One enlarged row, then copies of it for the block's other rows.
    Pixel* out = dst.row(first_row);
    for (std::int32_t x = logical.left; x < logical.right; ++x) {
      const std::int32_t left = x * s;
      std::fill(out + left, out + std::min(left + s, screen.right), in[x]);
    }
    for (std::int32_t row = first_row + 1; row < end_row; ++row)
      std::copy(out + screen.left, out + screen.right, dst.row(row) + screen.left);
  }
}

EnlargedImageList::EnlargedImageList(const ImageList& images, std::int32_t s) : m_scale(std::max(s, 1)) {
  const std::int32_t n = ImageList::kSize;
  for (int i = 0; i < images.count(); ++i) {
    Image image;
    image.pixels = Bitmap(n * m_scale, n * m_scale);
    enlarge(images.image(i), images.image(i).bounds(), image.pixels, m_scale);
    for (std::int32_t y = 0; y < n; ++y) {
      std::vector<Run> row_runs;
      for (std::int32_t x = 0; x < n;) {
        if (!images.opaque(i, x, y)) {
          ++x;
          continue;
        }
        const std::int32_t start = x;
        while (x < n && images.opaque(i, x, y)) ++x;
        // Row 0 is a placeholder; the loop below sets the row for each of the m_scale copies.
        // Opaque columns 2 to 4 at scale 3 give left 6 and right 15, the end being exclusive.
        row_runs.push_back({0, start * m_scale, x * m_scale});
      }
      for (std::int32_t k = 0; k < m_scale; ++k) {
        for (Run run : row_runs) {
          run.row = y * m_scale + k;
          image.runs.push_back(run);
        }
      }
    }
    m_images.push_back(std::move(image));
  }
}

void EnlargedImageList::draw(View dst, int n, std::int32_t x, std::int32_t y) const {
  if (n < 0 || n >= count()) return;
  const Image& image = m_images[static_cast<std::size_t>(n)];
  for (const Run& run : image.runs) {
    const std::int32_t row = y + run.row;
    if (row < 0) continue;
    // Runs are stored by row, so once one lies below the bottom edge the later ones do too.
    if (row >= dst.height()) break;
    const std::int32_t left = std::max(x + run.left, 0), right = std::min(x + run.right, dst.width());
    if (left >= right) continue;
    std::copy(image.pixels.row(run.row) + (left - x), image.pixels.row(run.row) + (right - x),
              dst.row(row) + left);
  }
}

}  // namespace mirte::gfx
