// The module's one exported name; everything else in it stays inside (-fvisibility=hidden and
// --exclude-libs), so its copies of the settings code never stand in for the program's.
#include "platform/x11/dialog/module.h"

#include "platform/x11/dialog/error_box.h"
#include "platform/x11/dialog/settings_dialog.h"

namespace {

int run_settings_dialog(mirte::settings::SettingsStore& store, mirte::settings::LinkOperations& links) {
  mirte::x11::SettingsDialog dialog;
  return dialog.run(store, links);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const mirte::x11::DialogModule* mirte_dialog_module() {
  static const mirte::x11::DialogModule module{
      .version = MIRTE_VERSION,
      .run_settings_dialog = &run_settings_dialog,
      .show_error_box = &mirte::x11::show_error_box,
  };
  return &module;
}
