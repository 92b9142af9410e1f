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

void StarIndex::draw(gfx::View frame, std::int32_t view_left, std::int32_t s) const {
  if (s > 1) {
    move_blocks(frame, view_left, view_left, s, nullptr);
    return;
  }
  const std::int32_t rows = std::min(frame.height(), static_cast<std::int32_t>(m_row_start.size()) - 1);
  const std::int32_t* base = m_x.data();
  for (std::int32_t y = 0; y < rows; ++y) {
    const auto [first, last] =
        view_range(base + m_row_start[static_cast<std::size_t>(y)],
                   base + m_row_start[static_cast<std::size_t>(y) + 1], view_left, frame.width(), base);
    gfx::Pixel* row = frame.row(y);
    for (std::size_t i = first; i < last; ++i) row[m_x[i] - view_left] = m_colour[i];
  }
}

void StarIndex::move(gfx::View frame, std::int32_t old_left, std::int32_t new_left,
                     std::vector<gfx::Rect>* changed, std::int32_t s) const {
  if (s > 1) {
    move_blocks(frame, old_left, new_left, s, changed);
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
    if (changed) add_runs(*changed, y, old_first, old_last, old_left, first, last, new_left);
  }
}

void StarIndex::list_moved(std::int32_t frame_width, std::int32_t frame_height, std::int32_t old_left,
                           std::int32_t new_left, std::vector<gfx::Rect>& changed, std::int32_t s) const {
  const std::int32_t view_width = gfx::logical_length(frame_width, s);
  const std::int32_t rows =
      std::min(gfx::logical_length(frame_height, s), static_cast<std::int32_t>(m_row_start.size()) - 1);
  const gfx::Rect bounds{0, 0, frame_width, frame_height};
  const std::int32_t* base = m_x.data();
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t* row_begin = base + m_row_start[static_cast<std::size_t>(y)];
    const std::int32_t* row_end = base + m_row_start[static_cast<std::size_t>(y) + 1];
    if (row_begin == row_end) continue;
    const auto [old_first, old_last] = view_range(row_begin, row_end, old_left, view_width, base);
    const auto [first, last] = view_range(row_begin, row_end, new_left, view_width, base);
    const std::size_t listed = changed.size();
    add_runs(changed, y, old_first, old_last, old_left, first, last, new_left);
    if (s > 1) {
      for (std::size_t i = listed; i < changed.size(); ++i) changed[i] = gfx::intersect(gfx::scale_rect(changed[i], s), bounds);
    }
  }
}

// The pixels one row's move wrote, as runs: a star a column or two away from the run before joins it, so
// a sky moved by one column gives about one run per star.
void StarIndex::add_runs(std::vector<gfx::Rect>& changed, std::int32_t y, std::size_t old_first,
                         std::size_t old_last, std::int32_t old_left, std::size_t first, std::size_t last,
                         std::int32_t new_left) const {
  std::int32_t left = 0, right = 0;  // the run being built; empty at first
  auto add = [&](std::int32_t x) {
    if (right > left && x >= left - 1 && x <= right) {
      left = std::min(left, x);
      right = std::max(right, x + 1);
      return;
    }
    if (right > left) changed.push_back({left, y, right, y + 1});
    left = x;
    right = x + 1;
  };
  // Both ranges in column order, side by side, so that each star's old and new places come together.
  for (std::size_t i = std::min(old_first, first); i < std::max(old_last, last); ++i) {
    if (i >= old_first && i < old_last) add(m_x[i] - old_left);
    if (i >= first && i < last) add(m_x[i] - new_left);
  }
  if (right > left) changed.push_back({left, y, right, y + 1});
}

namespace {

// The blocks of stars first .. last - 1 of a row whose blocks all lie inside the frame, each in its colour
// or, without colours, black: no clipping, and for the usual scale 2 (S = 2) a fixed four writes a star.
template <std::int32_t S>
void put_whole_blocks(gfx::Pixel* top_row, std::ptrdiff_t pitch, std::int32_t s, const std::int32_t* x,
                      const gfx::Pixel* colours, std::size_t first, std::size_t last, std::int32_t view_left) {
  const std::int32_t n = S > 0 ? S : s;
  for (std::size_t i = first; i < last; ++i) {
    const gfx::Pixel colour = colours ? colours[i] : 0;
    gfx::Pixel* corner = top_row + static_cast<std::ptrdiff_t>(x[i] - view_left) * n;
    for (std::int32_t k = 0; k < n; ++k, corner += pitch) std::fill_n(corner, n, colour);
  }
}

}  // namespace

// The same walk as move(), a block per star. Drawing alone is a move whose old view is the new one: the
// blocks it blacks out are drawn again at once. Only a last column or row of blocks can be cut by the
// frame's edge; rows without such blocks are written without clipping.
void StarIndex::move_blocks(gfx::View frame, std::int32_t old_left, std::int32_t new_left, std::int32_t s,
                            std::vector<gfx::Rect>* changed) const {
  const std::int32_t view_width = gfx::logical_length(frame.width(), s);
  const std::int32_t rows =
      std::min(gfx::logical_length(frame.height(), s), static_cast<std::int32_t>(m_row_start.size()) - 1);
  const bool whole_columns = frame.width() % s == 0;
  const std::int32_t whole_rows = frame.height() / s;
  const std::ptrdiff_t pitch = frame.stride();
  const std::int32_t* base = m_x.data();
  const bool moves = old_left != new_left;
  const auto put_whole = s == 2 ? put_whole_blocks<2> : put_whole_blocks<0>;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t* row_begin = base + m_row_start[static_cast<std::size_t>(y)];
    const std::int32_t* row_end = base + m_row_start[static_cast<std::size_t>(y) + 1];
    if (row_begin == row_end) continue;
    const std::int32_t top = y * s;
    const auto [old_first, old_last] =
        moves ? view_range(row_begin, row_end, old_left, view_width, base) : std::pair<std::size_t, std::size_t>{};
    const auto [first, last] = view_range(row_begin, row_end, new_left, view_width, base);
    if (changed) {
      // The row's logical runs, as the blocks they cover; the frame's edge may cut the last ones.
      const std::size_t listed = changed->size();
      add_runs(*changed, y, old_first, old_last, old_left, first, last, new_left);
      for (std::size_t i = listed; i < changed->size(); ++i)
        (*changed)[i] = gfx::intersect(gfx::scale_rect((*changed)[i], s), frame.bounds());
    }
    if (whole_columns && y < whole_rows) {
      put_whole(frame.row(top), pitch, s, base, nullptr, old_first, old_last, old_left);
      put_whole(frame.row(top), pitch, s, base, m_colour.data(), first, last, new_left);
      continue;
    }
    for (std::size_t i = old_first; i < old_last; ++i) {
      const std::int32_t left = (m_x[i] - old_left) * s;
      gfx::fill(frame, {left, top, left + s, top + s}, 0);
    }
    for (std::size_t i = first; i < last; ++i) {
      const std::int32_t left = (m_x[i] - new_left) * s;
      gfx::fill(frame, {left, top, left + s, top + s}, m_colour[i]);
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
