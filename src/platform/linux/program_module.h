#pragma once

// The program's modules (its settings dialog, its Wayland backend): shared objects it loads when first
// needed, so that a start loads only the libraries it uses. A module is looked for beside the program (a
// build folder), then where the install puts it, found from the program's own folder so that any
// install prefix works; neither place comes from the environment.

#include <cstring>
#include <string>

namespace mirte::linux_only {

// Loads the module `file_name` and returns its symbol `entry_name`; null with the reason in `why` (no
// such file, one that does not load, one without that symbol). A file that loads stays loaded.
void* program_module_entry(const char* file_name, const char* entry_name, std::string& why);

// The record a module's entry (a function returning `const Module*`) hands out, when the module is of
// `version` (the record's own `version`): program and module share C++ types, so one of another build is
// not used. Null with the reason in `why` otherwise.
template <class Module>
const Module* load_program_module(const char* file_name, const char* entry_name, const char* version,
                                  std::string& why) {
  using Entry = const Module* (*)();
  const auto entry = reinterpret_cast<Entry>(program_module_entry(file_name, entry_name, why));
  if (!entry) return nullptr;
  const Module* module = entry();
  if (!module || std::strcmp(module->version, version) != 0) {
    why = std::string(file_name) + " is not of this build (" + version + ")";
    return nullptr;
  }
  return module;
}

}  // namespace mirte::linux_only
