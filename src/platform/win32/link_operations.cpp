#include "platform/win32/link_operations.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

namespace mirte::win32 {

std::intptr_t LinkOperations::shell_open(std::string_view file, int show_command) {
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", std::string(file).c_str(), nullptr, nullptr, show_command);
  return reinterpret_cast<std::intptr_t>(result);
}

long LinkOperations::open_key(settings::RegistryRoot, std::string_view sub_key, settings::RegistryKey& key) {
  HKEY opened = nullptr;
  const LONG result =
      RegOpenKeyExA(HKEY_CLASSES_ROOT, std::string(sub_key).c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (result == ERROR_SUCCESS) key = reinterpret_cast<settings::RegistryKey>(opened);
  return result;
}

long LinkOperations::query_default_value(settings::RegistryKey key, char* buffer, std::int32_t& size) {
  LONG length = size;
  const LONG result = RegQueryValueA(reinterpret_cast<HKEY>(key), nullptr, buffer, &length);
  size = length;
  return result;
}

void LinkOperations::close_key(settings::RegistryKey key) {
  RegCloseKey(reinterpret_cast<HKEY>(key));
}

void LinkOperations::launch(std::string_view command_line, int show_command) {
  WinExec(std::string(command_line).c_str(), static_cast<UINT>(show_command));
}

}  // namespace mirte::win32
