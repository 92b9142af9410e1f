#pragma once

#include "platform/platform.h"
#include "saver/random.h"
#include "settings/settings.h"

namespace mirte::saver {

// The whole life of saver mode: creates the "TSCRForm" window, runs the creation steps (the desktop
// snapshot is taken before the window shows), shows it, runs the message loop with the animation tick as
// its idle work until the saver closes, then the destruction handler, and destroys the window. Returns the
// exit code: 0, or 1 when the window could not be created (the error box has then been shown).
int run_saver(platform::Platform& platform, settings::SettingsStore& store, Random& random);

}  // namespace mirte::saver
