#include "platform/x11/dialog_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/shown_text.h"

namespace mirte::x11 {
namespace {

// The program's own folder, from the kernel: the link xscreensaver starts it through resolves to it.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

const DialogModule* load_module(std::string& why) {
  const std::string folder = program_folder();
  if (folder.empty()) {
    why = "the program's own folder is unknown";
    return nullptr;
  }
  why.clear();
  for (const std::string& place : {folder, folder + "/" + MIRTE_DIALOG_MODULE_FROM_PROGRAM}) {
    const std::string file = place + "/" + kDialogModuleFile;
    if (access(file.c_str(), F_OK) != 0) {
      if (why.empty()) why = "no " + file;
      continue;
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      why = error ? error : file + " does not load";
      return nullptr;
    }
    using Entry = const DialogModule* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kDialogModuleEntry));
    const DialogModule* module = entry ? entry() : nullptr;
    if (!module || std::strcmp(module->version, MIRTE_VERSION) != 0) {
      why = file + " is not of this build (" MIRTE_VERSION ")";
      dlclose(handle);
      return nullptr;
    }
    return module;  // kept loaded: its toolkit keeps state for the rest of the process
  }
  return nullptr;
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
