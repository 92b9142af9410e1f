#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::app {

// The four requests a screen-saver host makes of the program.
enum class Mode { settings, saver, preview, password };

// The mode for the first command-line argument: its first two characters compared exactly, case
// counting, against "/c" "-c", "/s" "-s", "/p" "-p", "/a" "-a" in that order; anything else is the saver.
Mode mode_for_argument(std::string_view argument1);

// Splits a whole command line the way the Windows run-time hands out arguments: blanks (space and
// every control character) separate them, and a double-quoted stretch belongs to one argument, the
// quotes dropped. Element 0 is the program name, as on any command line.
std::vector<std::string> split_command_line(std::string_view command_line);

// Argument n (0 = program name), or the empty text when there are fewer arguments.
std::string argument(const std::vector<std::string>& arguments, std::size_t n);

}  // namespace mirte::app
