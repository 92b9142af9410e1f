#include "platform/x11/dialog_loader.h"

#include <cstdio>
#include <cstring>

#include "common/shown_text.h"
#include "platform/linux/program_module.h"

namespace mirte::x11 {
namespace {

const DialogModule* load_module(std::string& why) {
  using Entry = const DialogModule* (*)();
  const auto entry =
      reinterpret_cast<Entry>(linux_only::program_module_entry(kDialogModuleFile, kDialogModuleEntry, why));
  if (!entry) return nullptr;
  const DialogModule* module = entry();
  if (!module || std::strcmp(module->version, MIRTE_VERSION) != 0) {
    why = std::string(kDialogModuleFile) + " is not of this build (" MIRTE_VERSION ")";
    return nullptr;
  }
  return module;  // kept loaded: its toolkit keeps state for the rest of the process
}

}  // namespace

const DialogModule* dialog_module(std::string& why) {
  static std::string failure;
  static const DialogModule* const module = load_module(failure);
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
