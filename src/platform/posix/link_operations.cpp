/*
 * Finds the desktop's handler for a kind of link and starts programs from command lines. A lookup
 * goes in stages: the MIME query prints an entry name, the application folders are searched in
 * order for that entry, and its Exec value is rewritten as a command with a placeholder. The
 * result is plain text, which launch splits into arguments again. Both lookup steps check the
 * entry name, since each can be called by itself.
 */
#include "platform/posix/link_operations.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/posix/exec_line.h"
#include "platform/posix/process.h"

namespace mirte::posix {
namespace {

// A desktop entry name from a lookup tool: one plain file name, nothing that could walk folders.
bool plausible_entry_name(std::string_view name) {
  // The suffix is 8 characters long, so the size test demands something before it. Separators are
  // refused because the name is later appended to a folder path.
  return name.size() > 8 && name.size() < 256 && name.ends_with(".desktop") && name.front() != '.' &&
         name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::vector<std::filesystem::path> split_folders(const char* list, const char* fallback) {
  std::vector<std::filesystem::path> folders;
  // An unset and an empty variable both take the fallback; a list holding only relative folders
  // does not, and gives no folders.
  std::string_view rest = (list != nullptr && list[0] != '\0') ? list : fallback;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // Relative and empty items are skipped: "/a::b:/c" gives /a/applications and /c/applications.
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(std::string(folder) + "/applications");
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

}  // namespace

// The user's own folder comes first, so in a search in this order a user's entry hides a system
// one of the same name.
std::vector<std::filesystem::path> application_folders_from_environment() {
  std::vector<std::filesystem::path> folders;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home != nullptr && data_home[0] == '/') {
    folders.push_back(std::filesystem::path(data_home) / "applications");
  } else if (home != nullptr && home[0] == '/') {
    folders.push_back(std::filesystem::path(home) / ".local/share/applications");
  }
  for (auto& folder : split_folders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
    folders.push_back(std::move(folder));
  }
  return folders;
}

bool LinkOperations::open_with_desktop(std::string_view address) {
  const auto code = run_program({m_tools.opener, std::string(address)}, m_tools.opener_wait_ms);
  // Still running: it started and has not failed, like a desktop that hands the address on.
  return !code || *code == 0;
}

std::optional<std::string> LinkOperations::default_entry_for(std::string_view mime_type) {
  std::string output;
  const auto code =
      run_program({m_tools.mime_query, "query", "default", std::string(mime_type)}, 5000, &output);
  if (!code || *code != 0) return std::nullopt;
  // Only the first line counts; without a newline, find gives npos and substr keeps the whole
  // output.
  std::string name = output.substr(0, output.find('\n'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
  if (!plausible_entry_name(name)) return std::nullopt;
  return name;
}

std::optional<std::string> LinkOperations::entry_command(std::string_view entry_name) {
  if (!plausible_entry_name(entry_name)) return std::nullopt;
  for (const auto& folder : m_tools.application_folders) {
    std::ifstream file(folder / std::string(entry_name), std::ios::binary);
    // An entry that cannot be opened here may still be in a later folder.
    if (!file) continue;
    std::stringstream text;
    text << file.rdbuf();
    const auto exec = desktop_entry_exec(text.str());
    if (!exec) return std::nullopt;  // the first entry found hides the others
    return exec_to_handler_command(*exec);
  }
  return std::nullopt;
}

std::optional<std::string> LinkOperations::handler_command(settings::LinkHandler handler) {
  const auto entry =
      default_entry_for(handler == settings::LinkHandler::web_page ? "text/html" : "x-scheme-handler/mailto");
  if (!entry) return std::nullopt;
  return entry_command(*entry);
}

void LinkOperations::launch(std::string_view command_line) {
  const auto arguments = split_arguments(command_line);
  if (arguments && !arguments->empty()) start_detached(*arguments);
}

}  // namespace mirte::posix
