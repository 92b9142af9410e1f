/*
 * Reads the host flags in one pass and picks the placement afterwards, so the order of different
 * flags does not matter.
 */
#include "app/host_window.h"

#include "common/window_id.h"

namespace mirte::app {

std::optional<HostWindow> host_window(const std::vector<std::string>& arguments, std::string& error) {
  bool root = false;
  std::optional<std::uint32_t> window;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "-root" || a == "--root") {
      root = true;
    } else if (a == "-window-id" || a == "--window-id") {
      // The bounds test comes first, so arguments[i + 1] is read only when it exists. A repeated
      // flag overwrites the earlier id.
      if (i + 1 >= arguments.size() || !(window = parse_window_id(arguments[i + 1]))) {
        error = "mirte: " + a + " needs a window id (decimal, or hexadecimal with 0x)";
        return std::nullopt;
      }
      // Steps over the id just read.
      ++i;
    }
  }
  if (window) return HostWindow{platform::Placement::adopt_window, *window};
  if (root) return HostWindow{platform::Placement::adopt_root, 0};
  return HostWindow{};
}

}  // namespace mirte::app
