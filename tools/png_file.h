#pragma once

#include <string>

#include "gfx/bitmap.h"

namespace mirte::tools {

// Writes `bitmap` as an 8-bit RGB PNG file. Returns an empty string, or what went wrong.
std::string write_png(const std::string& path, const gfx::Bitmap& bitmap);

}  // namespace mirte::tools
