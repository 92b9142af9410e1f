#pragma once

// The desktop as it is now, read back from the server.

#include <X11/Xlib.h>

#include "gfx/bitmap.h"

namespace mirte::x11 {

// Copies the top-left pixels of `source` (a window or pixmap) into `into` at (0, 0), as many as both
// hold; pixels `source` lacks stay as they were. False when the server refused.
bool capture_drawable(Display* display, Drawable source, gfx::Bitmap& into);

// The screenshot a saver host left for its hacks on `window` (or the root): a pixmap named by the
// "_SCREENSAVER_SCREENSHOT" property, or None.
Pixmap host_screenshot(Display* display, Window window);

}  // namespace mirte::x11
