#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mirte::gfx {

// 0x00RRGGBB in native byte order: the bytes of a top-down Windows DIB and of a 24-bit TrueColor XImage.
using Pixel = std::uint32_t;

// Converts a colour written $BBGGRR (blue in the high byte) into a Pixel.
constexpr Pixel from_bgr(std::uint32_t bbggrr) {
  return ((bbggrr & 0xFFu) << 16) | (bbggrr & 0xFF00u) | ((bbggrr >> 16) & 0xFFu);
}
constexpr Pixel rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}

// Columns left .. right - 1 and rows top .. bottom - 1, signed 32-bit like the platform's TRect.
struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  constexpr std::int32_t width() const { return right - left; }
  constexpr std::int32_t height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A 32-bit picture: owns its pixels, or wraps foreign memory (an XImage, a DIB section) with its pitch.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(std::int32_t width, std::int32_t height);
  // Wraps memory it does not own; `pitch_pixels` is the distance between rows, in pixels.
  static Bitmap wrap(Pixel* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch_pixels);

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  std::int32_t pitch() const { return m_pitch; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  Rect bounds() const { return {0, 0, m_width, m_height}; }

  Pixel* row(std::int32_t y) { return m_pixels + static_cast<std::ptrdiff_t>(y) * m_pitch; }
  const Pixel* row(std::int32_t y) const { return m_pixels + static_cast<std::ptrdiff_t>(y) * m_pitch; }
  Pixel& at(std::int32_t x, std::int32_t y) { return row(y)[x]; }
  Pixel at(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
  }

  // Equal size and equal pixels (pitch may differ).
  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  struct FreePixels {
    void operator()(Pixel* pixels) const { std::free(pixels); }
  };
  // From calloc: a large bitmap comes as fresh zero pages, black without a pass over its memory, and only
  // the pages drawn on become resident.
  std::unique_ptr<Pixel[], FreePixels> m_storage;
  Pixel* m_pixels = nullptr;
  std::int32_t m_width = 0, m_height = 0, m_pitch = 0;
};

}  // namespace mirte::gfx
