#include "platform/x11/dialog/settings_dialog.h"

#include <cstdio>

namespace mirte::x11 {

int run_settings_dialog(int, char**) {
  std::fprintf(stderr, "mirte: the settings dialog is not built yet\n");
  return 1;
}

}  // namespace mirte::x11
