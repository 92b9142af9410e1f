// The Linux program: the mode from the command line, then that mode's window.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/x11/dialog/settings_dialog.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  switch (mirte::app::mode_for_argument(mirte::app::argument(args, 1))) {
    case mirte::app::Mode::password:
      return 0;
    case mirte::app::Mode::settings:
      return mirte::x11::run_settings_dialog(argc, argv);
    case mirte::app::Mode::saver:
    case mirte::app::Mode::preview:
      std::fprintf(stderr, "mirte: this mode has no window on this platform yet\n");
      return 1;
  }
  return 0;
}
