#include "platform/linux/program_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace mirte::linux_only {
namespace {

// The program's own folder, from the kernel: the link xscreensaver starts it through resolves to it.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

}  // namespace

void* program_module_entry(const char* file_name, const char* entry_name, std::string& why) {
  const std::string folder = program_folder();
  if (folder.empty()) {
    why = "the program's own folder is unknown";
    return nullptr;
  }
  why.clear();
  for (const std::string& place : {folder, folder + "/" + MIRTE_MODULE_DIR_FROM_PROGRAM}) {
    const std::string file = place + "/" + file_name;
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
    if (void* entry = dlsym(handle, entry_name)) return entry;
    // Left loaded all the same: what its initialisation made may still be referred to.
    why = file + " is not of this build";
    return nullptr;
  }
  return nullptr;
}

}  // namespace mirte::linux_only
