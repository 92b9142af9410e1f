/*
 * Splits raw command-line text into arguments and picks the mode from the first one after the
 * program name.
 */
#include "app/command_line.h"

namespace mirte::app {
namespace {

bool is_blank(char c) {
  // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and would
  // count as blanks.
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

Mode mode_for_argument(std::string_view argument1) {
  // Text shorter than two characters is fine for substr here; "/c:12" gives "/c".
  const std::string_view sw = argument1.substr(0, 2);
  if (sw == "/c" || sw == "-c") return Mode::settings;
  if (sw == "/s" || sw == "-s") return Mode::saver;
  if (sw == "/p" || sw == "-p") return Mode::preview;
  if (sw == "/a" || sw == "-a") return Mode::password;
  return Mode::saver;
}

std::vector<std::string> split_command_line(std::string_view command_line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < command_line.size() && is_blank(command_line[i])) ++i;
    if (i >= command_line.size()) break;
    std::string current;
    bool quoted = false;
    for (; i < command_line.size(); ++i) {
      const char c = command_line[i];
      if (c == '"') {
        // Quotes only toggle, so a"b c"d becomes ab cd, and an unclosed quote runs to the end.
        quoted = !quoted;
      } else if (!quoted && is_blank(c)) {
        break;
      } else {
        current += c;
      }
    }
    // Reached even for "", which yields an empty argument.
    arguments.push_back(std::move(current));
  }
  return arguments;
}

std::string argument(const std::vector<std::string>& arguments, std::size_t n) {
  return n < arguments.size() ? arguments[n] : std::string();
}

}  // namespace mirte::app
