#include "settings/link_label.h"

namespace mirte::settings {
namespace {

// Removes a placeholder at 0-based `placeholder_pos` together with the character before it; a
// placeholder that stands first has nothing before it and is kept.
void delete_with_previous(std::string& text, std::size_t placeholder_pos, std::size_t placeholder_length) {
  if (placeholder_pos == 0) return;  // nothing stands before it: it stays
  text.erase(placeholder_pos - 1, placeholder_length + 1);
}

}  // namespace

std::string link_command_line(std::string command, std::string_view address) {
  if (const std::size_t quoted = command.find("\"%1\""); quoted != std::string::npos) {
    delete_with_previous(command, quoted, 4);
  } else if (const std::size_t bare = command.find("%1"); bare != std::string::npos) {
    delete_with_previous(command, bare, 2);
  }
  command.append(" ").append(address);
  return command;
}

void LinkLabel::open(std::string_view address) {
  std::optional<std::string> command;
  if (address.starts_with("http://")) {
    if (m_operations.open_with_desktop(address)) return;
    command = m_operations.handler_command(LinkHandler::web_page);
  } else {
    command = m_operations.handler_command(LinkHandler::mail);
  }
  if (command) m_operations.launch(link_command_line(std::move(*command), address));
}

}  // namespace mirte::settings
