#pragma once

// Text from outside (a command-line argument, a file name) as our messages show it: bounded, on one
// line, and with nothing a terminal or a text renderer would act on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirte {

// How much of a value a message quotes: far more than any window handle or option value a host
// passes, and still short enough that the message around it fits a small screen.
inline constexpr std::size_t kQuotedValueCharacters = 40;
// How long one line of an error box, or the one-line form of a box, may grow.
inline constexpr std::size_t kBoxLineCharacters = 160;
inline constexpr std::size_t kBoxLines = 12;

// The mark that ends a text that was cut: "…".
inline constexpr std::string_view kCutMark = "\u2026";

// The text in at most `max_characters` characters (code points): when it is longer, its first
// `max_characters` - 1 and the mark. Control characters, format characters (the bidirectional controls,
// zero-width and other invisible marks: Unicode's category Cf) and bytes that are not UTF-8 each become
// '?'.
std::string shown_text(std::string_view text, std::size_t max_characters);

// A box's text as lines: split at line feeds, each line shown within `max_characters`, and at most
// `max_lines` of them, the last one the mark alone when lines were left out.
std::vector<std::string> shown_lines(std::string_view text, std::size_t max_characters = kBoxLineCharacters,
                                     std::size_t max_lines = kBoxLines);

// The box as one line for stderr, where there is nothing to draw a box with: "title: line line".
std::string error_line(std::string_view title, std::string_view text);

}  // namespace mirte
