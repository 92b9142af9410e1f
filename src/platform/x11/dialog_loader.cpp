#include "platform/x11/dialog_loader.h"

#include <cstdio>

#include "common/shown_text.h"
#include "platform/linux/program_module.h"

namespace mirte::x11 {

const DialogModule* dialog_module(std::string& why) {
  static std::string failure;
  // Kept loaded: its toolkit keeps state for the rest of the process.
  static const DialogModule* const module = linux_only::load_program_module<DialogModule>(
      kDialogModuleFile, kDialogModuleEntry, MIRTE_VERSION, failure);
  why = failure;
  return module;
}

int ModuleSettingsDialog::run(settings::SettingsStore& store, settings::LinkOperations& links) {
  std::string why;
  const DialogModule* module = dialog_module(why);
  if (!module) {
    std::fprintf(stderr, "mirte: the settings dialog cannot be shown: %s\n", why.c_str());
    return 1;
  }
  return module->run_settings_dialog(store, links);
}

void show_module_error_box(Display* display, std::string_view title, std::string_view text) {
  std::string why;
  if (const DialogModule* module = dialog_module(why)) {
    module->show_error_box(display, title, text);
    return;
  }
  std::fprintf(stderr, "%s\n", error_line(title, text).c_str());
}

}  // namespace mirte::x11
