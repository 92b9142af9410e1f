#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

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

// Pixels someone else owns (a Bitmap, an XImage, a DIB section, a wl_shm buffer), seen as a picture:
// copying a view copies no pixels, and it is valid only while its owner keeps that memory.
// `P` is Pixel (drawn into) or const Pixel (read).
template <class P>
class BasicView {
 public:
  BasicView() = default;
  // `stride` is the distance between rows, in pixels.
  BasicView(P* pixels, std::int32_t width, std::int32_t height, std::int32_t stride)
      : m_pixels(pixels), m_width(width), m_height(height), m_stride(stride) {}
  // A view to draw into can always be read.
  template <class Q>
    requires(std::is_const_v<P> && std::is_same_v<const Q, P>)
  BasicView(const BasicView<Q>& other)  // NOLINT(google-explicit-constructor)
      : BasicView(other.data(), other.width(), other.height(), other.stride()) {}

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  std::int32_t stride() const { return m_stride; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  Rect bounds() const { return {0, 0, m_width, m_height}; }
  P* data() const { return m_pixels; }

  P* row(std::int32_t y) const { return m_pixels + static_cast<std::ptrdiff_t>(y) * m_stride; }
  P& at(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
  }

 private:
  P* m_pixels = nullptr;
  std::int32_t m_width = 0, m_height = 0, m_stride = 0;
};

using View = BasicView<Pixel>;
using ConstView = BasicView<const Pixel>;

// Equal size and equal pixels (strides may differ).
bool same_pixels(ConstView a, ConstView b);

// A 32-bit picture that owns its pixels, rows packed. It moves but does not copy: a deep copy is spelt
// `copy_of`, so that none happens by accident.
class Bitmap {
 public:
  Bitmap() = default;
  // Black.
  Bitmap(std::int32_t width, std::int32_t height);
  // A new bitmap holding the pixels of `source`.
  static Bitmap copy_of(ConstView source);

  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  Rect bounds() const { return {0, 0, m_width, m_height}; }

  Pixel* row(std::int32_t y) { return m_storage.get() + static_cast<std::ptrdiff_t>(y) * m_width; }
  const Pixel* row(std::int32_t y) const { return m_storage.get() + static_cast<std::ptrdiff_t>(y) * m_width; }
  Pixel& at(std::int32_t x, std::int32_t y) { return row(y)[x]; }
  Pixel at(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
  }

  // Views of the pixels; a temporary converts too, so that it can be handed to a function, but a view
  // kept of one dangles.
  View view() & { return {m_storage.get(), m_width, m_height, m_width}; }
  ConstView view() const& { return {m_storage.get(), m_width, m_height, m_width}; }
  ConstView view() const&& = delete;
  operator View() & { return view(); }            // NOLINT(google-explicit-constructor)
  operator ConstView() const& { return view(); }  // NOLINT(google-explicit-constructor)

  friend bool operator==(const Bitmap& a, const Bitmap& b) { return same_pixels(a, b); }

 private:
  struct FreePixels {
    void operator()(Pixel* pixels) const { std::free(pixels); }
  };
  // From calloc: a large bitmap comes as fresh zero pages, black without a pass over its memory, and only
  // the pages drawn on become resident.
  std::unique_ptr<Pixel[], FreePixels> m_storage;
  std::int32_t m_width = 0, m_height = 0;
};

inline bool operator==(ConstView a, ConstView b) {
  return same_pixels(a, b);
}

}  // namespace mirte::gfx
