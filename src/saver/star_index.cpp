#include "saver/star_index.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "gfx/enlarge.h"

namespace mirte::saver {

StarIndex::StarIndex(std::int32_t height, const std::vector<Lit>& sorted) {
  const std::int32_t rows = std::max(height, 0);
  m_row_start.assign(static_cast<std::size_t>(rows) + 1, 0);
  m_x.reserve(sorted.size());
  m_colour.reserve(sorted.size());
  std::size_t next = 0;
  for (std::int32_t y = 0; y < rows; ++y) {
    for (; next < sorted.size() && sorted[next].y == y; ++next) {
      if (sorted[next].colour == 0) continue;
      m_x.push_back(sorted[next].x);
      m_colour.push_back(sorted[next].colour);
    }
    m_row_start[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(m_x.size());
  }
}

namespace {

// The indexes [first, last) of row's columns that fall inside left .. left + width - 1.
std::pair<std::size_t, std::size_t> view_range(const std::int32_t* row_begin, const std::int32_t* row_end,
                                               std::int32_t left, std::int32_t width,
                                               const std::int32_t* base) {
  const std::int32_t* first = std::lower_bound(row_begin, row_end, left);
  const std::int32_t* last = std::lower_bound(first, row_end, left + width);
  return {static_cast<std::size_t>(first - base), static_cast<std::size_t>(last - base)};
}

}  // namespace

void StarIndex::draw(gfx::View frame, std::int32_t view_left, std::int32_t s, std::int32_t top) const {
  if (s > 1) {
    move_blocks(frame, view_left, view_left, s, top);
    return;
  }
  const std::int32_t rows = std::min(top + frame.height(), static_cast<std::int32_t>(m_row_start.size()) - 1);
  const std::int32_t* base = m_x.data();
  for (std::int32_t y = std::max(top, 0); y < rows; ++y) {
    const auto [first, last] =
        view_range(base + m_row_start[static_cast<std::size_t>(y)],
                   base + m_row_start[static_cast<std::size_t>(y) + 1], view_left, frame.width(), base);
    gfx::Pixel* row = frame.row(y - top);
    for (std::size_t i = first; i < last; ++i) row[m_x[i] - view_left] = m_colour[i];
  }
}

void StarIndex::move(gfx::View frame, std::int32_t old_left, std::int32_t new_left, std::int32_t s) const {
  if (s > 1) {
    move_blocks(frame, old_left, new_left, s);
    return;
  }
  const std::int32_t rows = std::min(frame.height(), static_cast<std::int32_t>(m_row_start.size()) - 1);
  const std::int32_t* base = m_x.data();
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t* row_begin = base + m_row_start[static_cast<std::size_t>(y)];
    const std::int32_t* row_end = base + m_row_start[static_cast<std::size_t>(y) + 1];
    if (row_begin == row_end) continue;
    gfx::Pixel* row = frame.row(y);
    const auto [old_first, old_last] = view_range(row_begin, row_end, old_left, frame.width(), base);
    for (std::size_t i = old_first; i < old_last; ++i) row[m_x[i] - old_left] = 0;
    const auto [first, last] = view_range(row_begin, row_end, new_left, frame.width(), base);
    for (std::size_t i = first; i < last; ++i) row[m_x[i] - new_left] = m_colour[i];
  }
}

namespace {

// One star's block of s x s pixels from (left, top), cut by the frame's edge. Most blocks lie inside: they
// are written without the cut, which keeps a scaled sky's frame about as cheap as an unscaled one.
void put_block(gfx::View frame, std::int32_t left, std::int32_t top, std::int32_t s, gfx::Pixel colour) {
  if (left >= 0 && top >= 0 && left + s <= frame.width() && top + s <= frame.height()) {
    for (std::int32_t k = 0; k < s; ++k) std::fill_n(frame.row(top + k) + left, s, colour);
  } else {
    gfx::fill(frame, {left, top, left + s, top + s}, colour);
  }
}

}  // namespace

// The same walk as move(), a block per star, cut by the frame's edge (or the band's, for a band of rows from
// `band_top` on). Drawing alone is a move whose old view is the new one: the blocks it blacks out are drawn
// again at once.
void StarIndex::move_blocks(gfx::View frame, std::int32_t old_left, std::int32_t new_left, std::int32_t s,
                            std::int32_t band_top) const {
  const std::int32_t view_width = gfx::logical_length(frame.width(), s);
  const std::int32_t rows = std::min(gfx::logical_length(band_top + frame.height(), s),
                                     static_cast<std::int32_t>(m_row_start.size()) - 1);
  const std::int32_t* base = m_x.data();
  for (std::int32_t y = std::max(band_top, 0) / s; y < rows; ++y) {
    const std::int32_t* row_begin = base + m_row_start[static_cast<std::size_t>(y)];
    const std::int32_t* row_end = base + m_row_start[static_cast<std::size_t>(y) + 1];
    if (row_begin == row_end) continue;
    const std::int32_t top = y * s - band_top;
    const auto [old_first, old_last] = view_range(row_begin, row_end, old_left, view_width, base);
    for (std::size_t i = old_first; i < old_last; ++i) {
      put_block(frame, (m_x[i] - old_left) * s, top, s, 0);
    }
    const auto [first, last] = view_range(row_begin, row_end, new_left, view_width, base);
    for (std::size_t i = first; i < last; ++i) {
      put_block(frame, (m_x[i] - new_left) * s, top, s, m_colour[i]);
    }
  }
}

std::vector<StarIndex::Lit> StarIndex::pixels() const {
  std::vector<Lit> out;
  out.reserve(m_x.size());
  for (std::size_t y = 0; y + 1 < m_row_start.size(); ++y) {
    for (std::uint32_t i = m_row_start[y]; i < m_row_start[y + 1]; ++i)
      out.push_back({m_x[i], static_cast<std::int32_t>(y), m_colour[i]});
  }
  return out;
}

}  // namespace mirte::saver
