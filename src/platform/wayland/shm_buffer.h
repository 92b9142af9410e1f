#pragma once

// One wl_shm buffer of XRGB8888 pixels: our own pixel layout, so frames are composed in it as they are.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::wayland {

class ShmBuffer {
 public:
  // A black buffer of width x height in memory shared with the compositor, mapped; nullptr when none can
  // be had.
  static std::unique_ptr<ShmBuffer> create(wl_shm* shm, std::int32_t width, std::int32_t height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return m_buffer; }
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // The mapped pixels.
  gfx::View pixels() const { return m_pixels; }
  // The compositor may still read it: attached and not yet released.
  bool busy() const { return m_busy; }
  void set_busy() { m_busy = true; }

  // Which frame the pixels hold, by the count of frames composed on the surface: kBlack for a new buffer,
  // kUnknown for pixels that are no frame composed here (a part of a larger picture, a frame of another
  // size).
  static constexpr std::uint64_t kBlack = 0;
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  std::uint64_t frame() const { return m_frame; }
  void set_frame(std::uint64_t frame) { m_frame = frame; }

  // Areas where this buffer lags the newest frame, to copy before it is shown again.
  void add_stale(std::span<const gfx::Rect> areas);
  const std::vector<gfx::Rect>& stale() const { return m_stale; }
  void clear_stale() { m_stale.clear(); }

 private:
  ShmBuffer(wl_buffer* buffer, void* memory, std::size_t size, std::int32_t width, std::int32_t height);
  static void on_release(void* data, wl_buffer* buffer);
  static const wl_buffer_listener kListener;

  wl_buffer* m_buffer;
  void* m_memory;
  std::size_t m_size;
  std::int32_t m_width, m_height;
  gfx::View m_pixels;  // the mapped memory
  bool m_busy = false;
  std::uint64_t m_frame = kBlack;
  std::vector<gfx::Rect> m_stale;
};

// How many frames ago a buffer holding `frame` was composed, when `composed` frames were composed so far
// (1: the last one); 0 for black. Never asked for kUnknown.
std::int32_t age_of(std::uint64_t frame, std::uint64_t composed);

// Adds `areas` to `list`; past `most` rectangles the list becomes the whole of `bounds`, since copying or
// marking one large area then costs less than walking many.
void add_areas(std::vector<gfx::Rect>& list, std::span<const gfx::Rect> areas, const gfx::Rect& bounds,
               std::size_t most);

}  // namespace mirte::wayland
