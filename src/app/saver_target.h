#pragma once

// Where saver mode draws on Linux: its own window, or a window that a saver host lends it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::app {

struct SaverTarget {
  enum class Kind {
    own_window,  // create a full-screen window of our own
    window,      // draw into the window `window`
    root,        // draw on the (virtual) root
  };
  Kind kind = Kind::own_window;
  std::uint32_t window = 0;
};

// An X window id: "0x" and hexadecimal digits, or decimal digits, within 32 bits and not 0.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

// The target from the command line and the host's XSCREENSAVER_WINDOW variable (nothing when it is
// unset): -window-id/--window-id ID wins; then, with -root/--root, the variable's window; then the
// root. Fills `error` and returns nothing for a window id flag without a valid id.
std::optional<SaverTarget> saver_target(const std::vector<std::string>& arguments,
                                        std::optional<std::string_view> xscreensaver_window,
                                        std::string& error);

}  // namespace mirte::app
