#pragma once

#include "platform/platform.h"
#include "saver/random.h"
#include "settings/settings.h"

namespace mirte::saver {

// The whole life of saver mode: the window object first, then its "TSCRForm" window (`placement`:
// cover_screen, or adopt_window of `host`, or adopt_root), the creation steps (the desktop snapshot is
// taken before the window shows), showing it, the message loop with the animation tick as its idle work
// until the saver closes, the destruction handler, and the window's end. True when it ran to its end;
// false, with `error` filled and nothing shown, when the window could not be created or adopted.
// `scale`: 1 to 8 draws at that scale; 0 at the window's own.
bool run_saver(platform::Platform& platform, settings::SettingsStore& store, Random& random,
               platform::Placement placement, platform::WindowHandle host, platform::PlatformError& error,
               std::int32_t scale = 0);

}  // namespace mirte::saver
