#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::posix {

// Splits a command line into arguments without any shell: blanks separate them; a double-quoted
// stretch belongs to one argument, and inside it a backslash takes the next '"', '`', '$' or '\'
// literally. An unclosed quote refuses the whole line.
std::optional<std::vector<std::string>> split_arguments(std::string_view command_line);

// The Exec value of a desktop entry's [Desktop Entry] group with the entry file's escapes (\s, \n,
// \t, \r, \\) resolved; nothing when there is none.
std::optional<std::string> desktop_entry_exec(std::string_view entry_text);

// A desktop entry's Exec line as a handler command: the first file or URL field code (%f %F %u %U)
// becomes the "%1" placeholder, every other field code is dropped, and "%%" is a literal '%'.
std::string exec_to_handler_command(std::string_view exec);

}  // namespace mirte::posix
