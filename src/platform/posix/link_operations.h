#pragma once

#include <filesystem>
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

// The link label's operations on a freedesktop desktop. The opener opens addresses; a handler is
// the desktop entry the MIME query names as the default for text/html or for mailto links, and its
// command is that entry's Exec line. Commands are split into arguments here and started directly:
// no shell ever reads them.
class LinkOperations final : public settings::LinkOperations {
 public:
  explicit LinkOperations(DesktopTools tools) : m_tools(std::move(tools)) {}

  bool open_with_desktop(std::string_view address) override;
  std::optional<std::string> handler_command(settings::LinkHandler handler) override;
  void launch(std::string_view command_line) override;

  // The desktop entry the MIME query names as the default for `mime_type`, when it is a plain name.
  std::optional<std::string> default_entry_for(std::string_view mime_type);
  // The Exec line of the desktop entry `entry_name`, with its field codes turned into "%1".
  std::optional<std::string> entry_command(std::string_view entry_name);

 private:
  DesktopTools m_tools;
};

}  // namespace mirte::posix
