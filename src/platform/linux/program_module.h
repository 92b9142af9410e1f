#pragma once

// The program's module (its settings dialog): a shared object it loads when first needed, so that a
// start loads only the libraries it uses. A module is looked for beside the program (a build folder),
// then where the install puts it, found from the program's own folder so that any install prefix
// works; neither place comes from the environment.
//
// A module is checked before it is loaded, and what was checked is what is loaded (through the
// descriptor it was read from): a regular file of a sane size whose ELF headers put every loaded
// segment inside the file and whose note says it is of this build (platform/linux/module_note.h);
// owned by root or by the program file's owner and writable by nobody else, in folders from its own up
// to / that nobody else may write either.

#include <string>

namespace mirte::linux_only {

// Loads the module `file_name` of the build `version` and returns its symbol `entry_name`; null with
// the reason in `why` (no such file, one that fails a check, does not load or lacks the symbol). A file
// that loads stays loaded.
void* program_module_entry(const char* file_name, const char* entry_name, const char* version,
                           std::string& why);

}  // namespace mirte::linux_only
