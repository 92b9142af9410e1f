#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/link_label.h"

namespace mirte::posix {

// Where the desktop's opener and handler lookups are found.
struct DesktopTools {
  std::string opener = "xdg-open";      // opens a URL with the desktop's handler; exit status 0 is success
  std::string mime_query = "xdg-mime";  // "query default <type>" prints the handler's desktop entry name
  std::vector<std::filesystem::path> application_folders;  // searched in order for desktop entries
  int opener_wait_ms = 5000;  // an opener still running after this has started, and counts as success
};

// The folders of desktop entries from $XDG_DATA_HOME and $XDG_DATA_DIRS (with their defaults).
std::vector<std::filesystem::path> application_folders_from_environment();

// The hyperlink label's operations on a Linux desktop. The shell opens through the opener; the
// handler "keys" are lookups: ".htm" gives the desktop entry for text/html, "<entry>\shell\open\command"
// that entry's Exec line, "mailto\shell\open\command" the Exec line of the mailto handler. Commands are
// split into arguments here and started directly: no shell ever reads them.
class LinkOperations final : public settings::LinkOperations {
 public:
  explicit LinkOperations(DesktopTools tools) : m_tools(std::move(tools)) {}

  std::intptr_t shell_open(std::string_view file, int show_command) override;
  long open_key(settings::RegistryRoot root, std::string_view sub_key, settings::RegistryKey& key) override;
  long query_default_value(settings::RegistryKey key, char* buffer, std::int32_t& size) override;
  void close_key(settings::RegistryKey key) override;
  void launch(std::string_view command_line, int show_command) override;

 private:
  std::optional<std::string> default_entry_for(std::string_view mime_type);
  std::optional<std::string> handler_command(std::string_view entry_name);

  DesktopTools m_tools;
  std::map<settings::RegistryKey, std::string> m_open_keys;
  settings::RegistryKey m_next_key = 1;
};

}  // namespace mirte::posix
