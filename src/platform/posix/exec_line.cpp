/*
 * Gets a command out of desktop-entry text and breaks command lines into arguments.
 * desktop_entry_exec finds the Exec value and undoes the entry's own escapes, which are a layer
 * below the quoting that split_arguments undoes: four backslashes inside quotes become two, then
 * one. exec_to_handler_command rewrites the % codes and leaves quotes alone. No state is shared.
 */
#include "platform/posix/exec_line.h"

#include "common/text.h"

namespace mirte::posix {
namespace {

std::string unescape_entry_value(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (const char c = value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += c;
        break;  // left for the Exec quoting rules
    }
  }
  return out;
}

}  // namespace

// Quotes may start mid-word and may be empty: a"b c"d gives the one argument ab cd, and "" gives
// an empty one, which is why in_argument is kept apart from current. An unclosed quote rejects the
// whole line.
std::optional<std::vector<std::string>> split_arguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      in_argument = true;
      for (++i;; ++i) {
        if (i == line.size()) return std::nullopt;
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char next = line[i + 1];
          if (next == '"' || next == '`' || next == '$' || next == '\\') ++i;
        }
        current += line[i];
      }
    } else if (is_whitespace(c)) {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<std::string> desktop_entry_exec(std::string_view text) {
  bool in_entry = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = trim_whitespace(text.substr(0, nl));
    // Without the npos case nl + 1 would wrap to 0, and the last line would be read again forever.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.front() == '[') {
      if (in_entry) return std::nullopt;  // the group ended without an Exec key
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    if (!in_entry) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim_whitespace(line.substr(0, eq)) != "Exec") continue;
    return unescape_entry_value(trim_whitespace(line.substr(eq + 1)));
  }
  return std::nullopt;
}

// The first file or URL code becomes %1; later ones and unknown codes vanish, while a lone % at
// the end stays. So "view %U %i" gives "view %1 ".
std::string exec_to_handler_command(std::string_view exec) {
  std::string out;
  bool placed = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 == exec.size()) {
      out += exec[i];
      continue;
    }
    const char code = exec[++i];
    if (code == '%') {
      out += '%';
    } else if ((code == 'f' || code == 'F' || code == 'u' || code == 'U') && !placed) {
      out += "%1";
      placed = true;
    }
  }
  return out;
}

}  // namespace mirte::posix
