#include "saver/star_index.h"

#include <algorithm>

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

void StarIndex::draw(gfx::View frame, std::int32_t view_left) const {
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
                     std::vector<gfx::Rect>* changed) const {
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
