// The link label's command lines. Input: a command (or desktop-entry text) and a URL, split at the
// first zero byte. Building the command line agrees with the reference rule; splitting it into
// arguments agrees with the reference splitter and survives quoting and joining again; a plain URL
// always ends up as exactly the last argument of the handler's command.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/exec_line.h"
#include "reference.h"
#include "settings/link_label.h"

namespace {

using namespace mirte;

// The first quoted "%1" with the character before it, else the first bare %1 with the character
// before it, is removed unless it stands first; then a space and the URL.
std::string ref_link_command_line(std::string_view command, std::string_view url) {
  std::string out(command);
  std::optional<std::size_t> at;
  std::size_t length = 0;
  for (std::size_t i = 0; i + 4 <= command.size() && !at; ++i) {
    if (command.substr(i, 4) == "\"%1\"") {
      at = i;
      length = 4;
    }
  }
  for (std::size_t i = 0; i + 2 <= command.size() && !at; ++i) {
    if (command[i] == '%' && command[i + 1] == '1') {
      at = i;
      length = 2;
    }
  }
  if (at && *at > 0)
    out = std::string(command.substr(0, *at - 1)) + std::string(command.substr(*at + length));
  return out + " " + std::string(url);
}

// Arguments without a shell: blanks separate; inside double quotes a backslash takes the next '"',
// '`', '$' or '\' literally (before anything else it is itself); an unclosed quote refuses the line.
std::optional<std::vector<std::string>> ref_split_arguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::optional<std::string> current;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size() &&
                 std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos) {
        *current += line[++i];
      } else {
        *current += c;
      }
    } else if (c == '"') {
      quoted = true;
      if (!current) current.emplace();
    } else if (fuzz::ref_blank(c)) {
      if (current) arguments.push_back(*current);
      current.reset();
    } else {
      if (!current) current.emplace();
      *current += c;
    }
  }
  if (quoted) return std::nullopt;
  if (current) arguments.push_back(*current);
  return arguments;
}

// Quotes an argument so the splitter gives it back as it is.
std::string quote(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A desktop entry's field codes: %f %F %u %U become "%1" once, "%%" is '%', other codes go.
std::string ref_exec_to_handler(std::string_view exec) {
  std::string out;
  bool placed = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 == exec.size()) {
      out += exec[i];
      continue;
    }
    const char code = exec[++i];
    const bool file_code = code == 'f' || code == 'F' || code == 'u' || code == 'U';
    if (code == '%') out += '%';
    if (file_code && !placed) out += "%1";
    placed = placed || file_code;
  }
  return out;
}

bool plain_url(std::string_view url) {
  if (url.empty()) return false;
  for (char c : url) {
    if (fuzz::ref_blank(c) || c == '"' || c == '\\' || c == '%' || c == '\0') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view command = input.substr(0, zero);
  const std::string_view url = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

  const std::string line = settings::link_command_line(std::string(command), url);
  FUZZ_CHECK(line == ref_link_command_line(command, url));
  FUZZ_CHECK(line.ends_with(" " + std::string(url)));

  for (const std::string_view text : {command, std::string_view(line)}) {
    const auto arguments = posix::split_arguments(text);
    FUZZ_CHECK(arguments == ref_split_arguments(text));
    if (!arguments) continue;
    std::string joined;
    for (const auto& argument : *arguments) joined += (joined.empty() ? "" : " ") + quote(argument);
    FUZZ_CHECK(posix::split_arguments(joined) == arguments);
  }

  // From a desktop entry's Exec line to the launched arguments.
  const std::string handler = posix::exec_to_handler_command(command);
  FUZZ_CHECK(handler == ref_exec_to_handler(command));
  if (plain_url(url)) {
    const auto arguments = posix::split_arguments(settings::link_command_line(handler, url));
    if (arguments) FUZZ_CHECK(!arguments->empty() && arguments->back() == url);
  }
  (void)posix::desktop_entry_exec(command);  // any text: only the sanitizers judge this one
  return 0;
}
