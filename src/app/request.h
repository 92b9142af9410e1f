#pragma once

// The command line, read once: what a start is asked to do, where its window goes, the saver's options
// for this run, and our own flags and questions. Everything after start-up reads this, never the
// arguments again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/host_window.h"
#include "settings/override_store.h"

namespace mirte::app {

struct Request {
  std::string program_file;  // argument 0, as given
  // "--help" or "--version" when one stands anywhere (the first of them): answered before anything
  // else, with nothing opened. Empty when there is none.
  std::string question;
  Mode mode = Mode::saver;
  // Saver mode: where the window goes, nothing for a window id flag without a valid id.
  std::optional<HostWindow> where;
  // Saver mode: the options for this run, nothing when one has a bad value (or `where` failed first).
  std::optional<settings::SettingsOverride> options;
  // Saver mode: the scale --scale asks, 1 to 8; 0 (auto, or no option) follows the window's own.
  std::int32_t scale = 0;
  // Saver mode: the one line a mistake on the command line is told with, and the exit code it ends
  // with (1 for a window id, 2 for an option's value); empty and 0 without one.
  std::string mistake;
  int mistake_code = 0;
  std::string preview_host;  // preview mode: argument 2, the host's window handle as text
  // The flags of ours that backends read (`--wayland`), in the order given; they are not part of a
  // host's command line, so they take no place among the arguments above.
  std::vector<std::string> flags;

  bool has_flag(std::string_view flag) const;
  // The saver in a window of its own over the screen (no host's window).
  bool covers_screen() const;
};

// Reads `arguments` (element 0 the program name). Arguments equal to one of `own_flags` leave the
// list before the modes see it, wherever they stand, and are kept in `flags`.
Request parse_request(std::vector<std::string> arguments, std::span<const std::string_view> own_flags = {});

}  // namespace mirte::app
