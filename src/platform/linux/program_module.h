#pragma once

// The program's modules (its settings dialog, its Wayland backend): shared objects it loads when first
// needed, so that a start loads only the libraries it uses. A module is looked for beside the program (a
// build folder), then where the install puts it, found from the program's own folder so that any
// install prefix works; neither place comes from the environment.

#include <string>

namespace mirte::linux_only {

// Loads the module `file_name` and returns its symbol `entry_name`; null with the reason in `why` (no
// such file, one that does not load, one without that symbol). A file that loads stays loaded.
void* program_module_entry(const char* file_name, const char* entry_name, std::string& why);

}  // namespace mirte::linux_only
