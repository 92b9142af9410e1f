#pragma once

// The hyperlink label's operations on Windows: the shell, the file-type handlers in the registry,
// and WinExec.

#include "settings/link_label.h"

namespace mirte::win32 {

class LinkOperations final : public settings::LinkOperations {
 public:
  std::intptr_t shell_open(std::string_view file, int show_command) override;
  long open_key(settings::RegistryRoot root, std::string_view sub_key, settings::RegistryKey& key) override;
  long query_default_value(settings::RegistryKey key, char* buffer, std::int32_t& size) override;
  void close_key(settings::RegistryKey key) override;
  void launch(std::string_view command_line, int show_command) override;
};

}  // namespace mirte::win32
