/*
 * Allocates, copies, moves and compares pictures, working row by row wherever a view's stride may
 * differ from its width.
 */
#include "gfx/bitmap.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace mirte::gfx {

Bitmap::Bitmap(std::int32_t width, std::int32_t height) : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
  const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  // An empty bitmap has no storage but keeps its sizes: 0 by 5 still reports height 5.
  if (count == 0) return;
  m_storage.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
  if (!m_storage) throw std::bad_alloc();
}

Bitmap Bitmap::copy_of(ConstView source) {
  Bitmap b(source.width(), source.height());
  for (std::int32_t y = 0; y < b.m_height; ++y) std::copy_n(source.row(y), b.m_width, b.row(y));
  return b;
}

// The source's sizes drop to zero with its storage, so it reads as empty instead of describing
// pixels it no longer owns.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : m_storage(std::move(other.m_storage)),
      m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  m_storage = std::move(other.m_storage);
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  return *this;
}

bool same_pixels(ConstView a, ConstView b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::int32_t y = 0; y < a.height(); ++y) {
    // Only the visible width is compared; padding between rows is ignored.
    if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
  }
  return true;
}

}  // namespace mirte::gfx
