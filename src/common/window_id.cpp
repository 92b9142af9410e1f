/*
 * Reads a window id digit by digit in base 10 or 16, refusing the text at the first character that
 * does not fit the base.
 */
#include "common/window_id.h"

namespace mirte {

std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Also catches a bare "0x", whose prefix has just been removed.
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // Zero is refused in either form, "0" or "0x0".
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace mirte
