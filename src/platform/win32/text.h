#pragma once

// Text at the Win32 line: the program's UTF-8 in and out of the W functions' UTF-16, and the
// system's own words for an error code.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirte::win32 {

std::wstring utf16(std::string_view utf8);
std::string utf8(std::wstring_view utf16);

// The system's message for an error code (from GetLastError), without its trailing line break;
// empty when the system has none.
std::string system_message(std::uint32_t code);

}  // namespace mirte::win32
