#pragma once

// Where saver mode draws: a window of its own over the screen, or a window that a saver host lends it
// (named on the command line, or "the root", which the backend resolves).

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mirte::app {

struct HostWindow {
  platform::Placement placement = platform::Placement::cover_screen;
  platform::WindowHandle host = 0;  // for adopt_window
};

// The saver's window from the host flags anywhere on the command line: -window-id/--window-id ID
// (adopt_window) wins over -root/--root (adopt_root); without either, cover_screen. Fills `error` and
// returns nothing for a window id flag without a valid id.
std::optional<HostWindow> host_window(const std::vector<std::string>& arguments, std::string& error);

}  // namespace mirte::app
