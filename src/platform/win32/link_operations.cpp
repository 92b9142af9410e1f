/*
 * Opens addresses through the shell, and finds and starts the programs registered for web pages
 * and mail. Lookups read default values below the classes key the object was given; a value that
 * is missing at any step ends the lookup with nothing.
 */
#include "platform/win32/link_operations.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <array>

namespace mirte::win32 {

std::optional<std::string> read_default_value(HKEY classes, std::string_view sub_key) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(classes, std::string(sub_key).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::array<char, kDefaultValueRoom> buffer{};
  // In and out: the buffer's size in bytes goes in, and a value that needs more makes the query
  // fail.
  LONG size = static_cast<LONG>(buffer.size());
  const bool read = RegQueryValueA(key, nullptr, buffer.data(), &size) == ERROR_SUCCESS;
  // Closed before the result is looked at, so that a failed read leaves no key open.
  RegCloseKey(key);
  if (!read) return std::nullopt;
  // A value stored without its NUL can fill the buffer: the text ends there at the latest.
  std::size_t length = 0;
  while (length < buffer.size() && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}

bool LinkOperations::open_with_desktop(std::string_view address) {
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", std::string(address).c_str(), nullptr, nullptr, SW_SHOW);
  // Anything above 32 is success; the rest are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::optional<std::string> LinkOperations::handler_command(settings::LinkHandler handler) {
  constexpr std::string_view kOpenCommand = "\\shell\\open\\command";
  switch (handler) {
    case settings::LinkHandler::web_page: {
      const auto page_class = read_default_value(m_classes, ".htm");
      if (!page_class) return std::nullopt;
      // If .htm names the class htmlfile, this reads htmlfile\shell\open\command.
      return read_default_value(m_classes, *page_class + std::string(kOpenCommand));
    }
    case settings::LinkHandler::mail:
      return read_default_value(m_classes, "mailto" + std::string(kOpenCommand));
  }
  return std::nullopt;
}

void LinkOperations::launch(std::string_view command_line) {
  WinExec(std::string(command_line).c_str(), SW_SHOW);
}

}  // namespace mirte::win32
