#pragma once

namespace mirte::x11 {

// Runs the settings dialog as the program's only window; returns the process exit code.
int run_settings_dialog(int argc, char** argv);

}  // namespace mirte::x11
