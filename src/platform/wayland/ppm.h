#pragma once

// Binary PPM (P6) pictures, the form a desktop screenshot tool writes to a pipe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap.h"

namespace mirte::wayland {

// The picture in `data`: "P6", width, height and a maximum value of 255, separated by whitespace
// (comments allowed), one whitespace byte, then width x height RGB triples. Nothing, and `error` saying
// why, for anything else or a picture larger than `max_pixels`.
std::optional<gfx::Bitmap> parse_ppm(std::span<const std::uint8_t> data, std::string& error,
                                     std::uint64_t max_pixels = 1ull << 28);

}  // namespace mirte::wayland
