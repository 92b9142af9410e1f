#include "settings/link_label.h"

#include <array>

namespace mirte::settings {
namespace {

// Removes a placeholder at 0-based `placeholder_pos` together with the character before it; a
// placeholder that stands first has nothing before it and is kept.
void delete_with_previous(std::string& text, std::size_t placeholder_pos, std::size_t placeholder_length) {
  if (placeholder_pos == 0) return;  // nothing stands before it: it stays
  text.erase(placeholder_pos - 1, placeholder_length + 1);
}

}  // namespace

std::string link_command_line(std::string command, std::string_view url) {
  if (const std::size_t quoted = command.find("\"%1\""); quoted != std::string::npos) {
    delete_with_previous(command, quoted, 4);
  } else if (const std::size_t bare = command.find("%1"); bare != std::string::npos) {
    delete_with_previous(command, bare, 2);
  }
  command.append(" ").append(url);
  return command;
}

bool THTLabel::ReadDefaultValue(RegistryRoot root, std::string_view sub_key, std::string& value) {
  RegistryKey key = 0;
  if (m_operations.open_key(root, sub_key, key) != 0) return false;
  std::array<char, kValueBufferSize> buffer{};
  std::int32_t size = static_cast<std::int32_t>(buffer.size());
  const bool ok = m_operations.query_default_value(key, buffer.data(), size) == 0;
  if (ok) {
    std::size_t length = 0;
    while (length < buffer.size() && buffer[length] != '\0') ++length;
    value.assign(buffer.data(), length);
  }
  m_operations.close_key(key);
  return ok;
}

void THTLabel::OpenLink(std::string_view url, int show_command) {
  std::string command;
  if (url.substr(0, 7) == "http://") {
    if (m_operations.shell_open(url, show_command) > 32) return;
    std::string page_class;
    if (!ReadDefaultValue(RegistryRoot::classes_root, ".htm", page_class)) return;
    if (!ReadDefaultValue(RegistryRoot::classes_root, page_class + "\\shell\\open\\command", command)) return;
  } else {
    if (!ReadDefaultValue(RegistryRoot::classes_root, "mailto\\shell\\open\\command", command)) return;
  }
  launch_for(std::move(command), url, show_command);
}

void THTLabel::launch_for(std::string command_line, std::string_view url, int show_command) {
  m_operations.launch(link_command_line(std::move(command_line), url), show_command);
}

}  // namespace mirte::settings
