#pragma once

// The settings dialog and the error box are a module of their own (mirte-dialog.so), loaded the first
// time one is shown (platform/x11/dialog_loader.h). Their toolkit and its font libraries are half the
// libraries the program would otherwise load at every start, before the saver's first picture.

#include <X11/Xlib.h>

#include <string_view>

#include "settings/link_label.h"
#include "settings/settings.h"

namespace mirte::x11 {

// What the module offers, behind the one C name it exports.
struct DialogModule {
  // The version of the build it comes from: program and module share these C++ types, so a module of
  // another build is not used.
  const char* version;
  // The settings dialog as the program's only window; the process exit code once it has closed.
  int (*run_settings_dialog)(settings::SettingsStore& store, settings::LinkOperations& links);
  // A modal box with the stop icon; returns when the user dismisses it.
  void (*show_error_box)(Display* display, std::string_view title, std::string_view text);
};

inline constexpr char kDialogModuleEntry[] = "mirte_dialog_module";
inline constexpr char kDialogModuleFile[] = "mirte-dialog.so";

}  // namespace mirte::x11

extern "C" const mirte::x11::DialogModule* mirte_dialog_module();
