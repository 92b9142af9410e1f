#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::gfx {

// A picture read from XPM text: its colours, and which pixels are not transparent.
struct XpmPicture {
  Bitmap bitmap;                     // a transparent pixel's colour is 0
  std::vector<std::uint8_t> opaque;  // one per pixel, row-major; 0 where the colour is None
};

// Reads an XPM 3 picture given as the strings of its C array: a header "w h ncolors cpp", one line per
// colour ("<key> c #RRGGBB" or "<key> c None") and one line per pixel row. Only one character per pixel
// is read. Anything else, or anything malformed, gives std::nullopt.
std::optional<XpmPicture> parse_xpm(std::span<const char* const> lines);

}  // namespace mirte::gfx
