#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirte {

// Reads a 32-bit integer in the two forms the program accepts from a command line and from the
// settings file: spaces, then an optional sign and decimal digits within the signed 32-bit range;
// or spaces, then "$", "x", "X", "0x" or "0X" and hexadecimal digits fitting 32 bits, taken as signed.
// Anything else, including the empty text, is refused.
std::optional<std::int32_t> parse_int32(std::string_view text);

// Decimal text of a value: a leading "-" when negative, no plus sign, no leading zeros, no blanks.
std::string int32_to_text(std::int32_t value);

}  // namespace mirte
