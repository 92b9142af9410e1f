#pragma once

// The link label's operations on Windows: the shell opens addresses, the registry's file-type and
// scheme classes name the handlers, and WinExec starts them.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "settings/link_label.h"

namespace mirte::win32 {

// Room for a class's default value, its terminating NUL included; a longer value counts as missing.
inline constexpr std::size_t kDefaultValueRoom = 260;

// The default value of classes\sub_key as text; nothing when the key cannot be opened or its value
// cannot be read or does not fit in kDefaultValueRoom.
std::optional<std::string> read_default_value(HKEY classes, std::string_view sub_key);

class LinkOperations final : public settings::LinkOperations {
 public:
  // Handlers are looked up under `classes`: the system's classes root, or a key a test made.
  explicit LinkOperations(HKEY classes = HKEY_CLASSES_ROOT) : m_classes(classes) {}

  bool open_with_desktop(std::string_view address) override;
  // Web pages: the class ".htm" names, then that class's "\shell\open\command"; mail: the "mailto"
  // scheme's "\shell\open\command".
  std::optional<std::string> handler_command(settings::LinkHandler handler) override;
  void launch(std::string_view command_line) override;

 private:
  HKEY m_classes;
};

}  // namespace mirte::win32
