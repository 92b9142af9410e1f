#pragma once

// The settings dialog and the error box, from their module (platform/x11/dialog/module.h), loaded
// the first time either is needed. It is looked for where the program's modules are
// (platform/linux/program_module.h); a module that is missing or fails its checks is not used.

#include <X11/Xlib.h>

#include <string_view>

#include "settings/dialog_window.h"

namespace mirte::x11 {

// The settings dialog from the module; without it, one line on stderr and exit code 1.
class ModuleSettingsDialog final : public settings::DialogWindow {
 public:
  int run(settings::SettingsStore& store, settings::LinkOperations& links) override;
};

// The error box from the module; without it the user still learns what happened: its one line on stderr.
void show_module_error_box(Display* display, std::string_view title, std::string_view text);

}  // namespace mirte::x11
