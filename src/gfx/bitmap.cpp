#include "gfx/bitmap.h"

#include <algorithm>
#include <new>

namespace mirte::gfx {

Bitmap::Bitmap(std::int32_t width, std::int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pitch(std::max(width, 0)) {
  const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  if (count == 0) return;
  m_storage.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
  if (!m_storage) throw std::bad_alloc();
  m_pixels = m_storage.get();
}

Bitmap Bitmap::wrap(Pixel* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch_pixels) {
  Bitmap b;
  b.m_pixels = pixels;
  b.m_width = width;
  b.m_height = height;
  b.m_pitch = pitch_pixels;
  return b;
}

// A copy always owns its pixels, even when the original wraps foreign memory.
Bitmap::Bitmap(const Bitmap& other) : Bitmap(other.m_width, other.m_height) {
  for (std::int32_t y = 0; y < m_height; ++y) std::copy_n(other.row(y), m_width, row(y));
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) *this = Bitmap(other);
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept {
  *this = std::move(other);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  m_storage = std::move(other.m_storage);
  m_pixels = other.m_pixels;
  m_width = other.m_width;
  m_height = other.m_height;
  m_pitch = other.m_pitch;
  other.m_pixels = nullptr;
  other.m_width = other.m_height = other.m_pitch = 0;
  return *this;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.m_width != b.m_width || a.m_height != b.m_height) return false;
  for (std::int32_t y = 0; y < a.m_height; ++y) {
    if (!std::equal(a.row(y), a.row(y) + a.m_width, b.row(y))) return false;
  }
  return true;
}

}  // namespace mirte::gfx
