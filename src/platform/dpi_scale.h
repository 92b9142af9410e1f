#pragma once

// The whole-number scale that goes with a screen's dots per inch, where systems state their scaling as a
// DPI (Windows per monitor, X11 desktops through Xft.dpi): 96 per step, the nearest step (a half step
// up), at least 1 and at most the largest scale anything is drawn at.

#include <algorithm>
#include <cstdint>

#include "gfx/enlarge.h"

namespace mirte::platform {

inline constexpr double kDpiPerScaleStep = 96.0;

constexpr std::int32_t scale_for_dpi(double dpi) {
  // Also refuses NaN: a comparison with it is false.
  if (!(dpi >= kDpiPerScaleStep * 1.5)) return 1;
  if (dpi >= kDpiPerScaleStep * (gfx::kMaxScale - 0.5)) return gfx::kMaxScale;
  return static_cast<std::int32_t>(dpi / kDpiPerScaleStep + 0.5);
}

}  // namespace mirte::platform
