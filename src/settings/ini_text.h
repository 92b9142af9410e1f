#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::settings {

// The longest value text a read returns; longer values are cut (the reader's 2048-byte buffer).
inline constexpr std::size_t kMaxValueLength = 2047;

// The text of an initialisation file is lines, each ended by "\r\n", "\n" or a lone "\r" (the last
// may have no ending); the text comes from decode_ini_file, so a byte-order mark is gone.

// Reads `key` of `section` from the text of an initialisation file. Section and key names match
// regardless of ASCII case; the first section of that name and its first such key win. The value
// loses the blanks around it and one pair of enclosing quotes (double or single), and is cut after
// kMaxValueLength bytes. Nothing when the section or key is missing. Any bytes are accepted.
std::optional<std::string> ini_read_value(std::string_view text, std::string_view section,
                                          std::string_view key);

// ini_read_value for several keys of one section at once, in one pass over the text: element i is
// the value of keys[i].
std::vector<std::optional<std::string>> ini_read_values(std::string_view text, std::string_view section,
                                                        std::span<const std::string_view> keys);

// Returns `text` with `key` of `section` set to `value`. The first matching key line gets the new
// value and keeps its own key spelling; a missing key is added after the last non-blank line of
// the first matching section; a missing section is added at the end of the text. Every other byte
// is kept, and new lines use the text's line-end style (that of its first line ending), else
// `new_line`.
std::string ini_write_value(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view new_line = "\n");

}  // namespace mirte::settings
