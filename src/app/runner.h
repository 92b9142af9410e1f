#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/window_logic.h"
#include "saver/random.h"
#include "settings/settings.h"

namespace mirte::app {

// The loop for a window's logic, where the program owns the loop: the events waiting first, then the
// logic's steps, sleeping in the platform between them until the next is due or an event comes, until the
// logic is finished. A step due at once still lets the events waiting by then in first.
void run(platform::Platform& platform, platform::WindowLogic& logic);

// One step of that loop: the step due now, then the events until the next is due (none when it is due at
// once). True when the next step is due at once.
bool run_step(platform::Platform& platform, platform::WindowLogic& logic);

// The whole life of saver mode: the window's logic first, then its "TSCRForm" window (`placement`:
// cover_screen, or adopt_window of `host`, or adopt_root), creation (the desktop snapshot is taken before
// the window shows), showing it, the loop until the saver closes, destruction, and the window's end. True
// when it ran to its end; false, with `error` filled and nothing shown, when the window could not be
// created or adopted. `scale`: 1 to 8 draws at that scale; 0 at the window's own.
bool run_saver(platform::Platform& platform, settings::SettingsStore& store, saver::Random& random,
               platform::Placement placement, platform::WindowHandle host, platform::PlatformError& error,
               std::int32_t scale = 0);

}  // namespace mirte::app
