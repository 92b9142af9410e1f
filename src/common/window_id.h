#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mirte {

// A window id as saver hosts write it: "0x" and hexadecimal digits, or decimal digits, within 32 bits
// and not 0. Anything else (signs, blanks, "$") is refused.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

}  // namespace mirte
