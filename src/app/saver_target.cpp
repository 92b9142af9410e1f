/*
 * Decides which window the saver draws in, from the command line and the host's variable.
 * saver_target reads all the arguments before choosing, so the order of the root and window id
 * flags does not matter. Both sources of an id go through parse_window_id, but a bad id on the
 * command line is an error while a bad one in the variable falls back to the root.
 */
#include "app/saver_target.h"

namespace mirte::app {

std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after each digit, so the value is below 2^32 before it is multiplied again and the
    // 64-bit sum cannot overflow.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<SaverTarget> saver_target(const std::vector<std::string>& arguments,
                                        std::optional<std::string_view> xscreensaver_window,
                                        std::string& error) {
  bool root = false;
  std::optional<std::uint32_t> window;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "-root" || a == "--root") {
      root = true;
    } else if (a == "-window-id" || a == "--window-id") {
      // The bounds test comes first and guards the read of the next argument. The parse then
      // assigns `window`, so with repeated flags the last id wins.
      if (i + 1 >= arguments.size() || !(window = parse_window_id(arguments[i + 1]))) {
        error = "mirte: " + a + " needs a window id (decimal, or hexadecimal with 0x)";
        return std::nullopt;
      }
      ++i;
    }
  }
  if (window) return SaverTarget{SaverTarget::Kind::window, *window};
  if (root) {
    // A host that sets the variable but hands us a bad value gets the root rather than nothing.
    if (xscreensaver_window) {
      if (auto id = parse_window_id(*xscreensaver_window)) return SaverTarget{SaverTarget::Kind::window, *id};
    }
    return SaverTarget{SaverTarget::Kind::root, 0};
  }
  return SaverTarget{};
}

}  // namespace mirte::app
