#pragma once

// Binary PPM (P6) pictures, the form a desktop screenshot tool writes to a pipe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap.h"

namespace mirte::wayland {

// What a P6 header says: the picture's size and where its pixels start.
struct PpmHeader {
  std::uint32_t width = 0, height = 0;
  std::size_t pixels_at = 0;  // bytes of header, up to and with the whitespace byte that ends it

  std::uint64_t pixel_bytes() const { return std::uint64_t{width} * height * 3; }
};

// The header at the start of `data`: "P6", width, height and a maximum value of 255, separated by
// whitespace (comments allowed), then one whitespace byte. Nothing with `error` empty while `data`
// may still grow into a header (so a reader can tell from the first bytes of a stream); nothing with
// `error` saying why when no more bytes can make one we read, or the picture has more than
// `max_pixels`.
std::optional<PpmHeader> parse_ppm_header(std::span<const std::uint8_t> data, std::string& error,
                                          std::uint64_t max_pixels = 1ull << 28);

// The whole picture in `data`: a header as above, then width x height RGB triples. Nothing, and
// `error` saying why, for anything else.
std::optional<gfx::Bitmap> parse_ppm(std::span<const std::uint8_t> data, std::string& error,
                                     std::uint64_t max_pixels = 1ull << 28);

}  // namespace mirte::wayland
