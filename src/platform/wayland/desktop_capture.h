#pragma once

// The desktop as a picture, taken by the screenshot tool grim: Wayland lets no ordinary client read
// the screen, but wlroots compositors hand it to grim.

#include <optional>
#include <string>

#include "gfx/bitmap.h"

namespace mirte::wayland {

// Runs `program` (found on PATH) with "-t ppm -" and reads the picture from its output through a pipe;
// no shell is involved. Nothing, and `error` saying why, when it is not installed or fails.
std::optional<gfx::Bitmap> run_screenshot_tool(const char* program, std::string& error);

}  // namespace mirte::wayland
