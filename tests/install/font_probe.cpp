// Prints the family the settings dialog would draw its Japanese text with (empty when none fits),
// so a case can check which installed fonts the dialog finds. Usage: mirte_font_probe
#include <cstdio>

#include "platform/x11/dialog/japanese_font.h"

int main() {
  std::printf("%s\n", mirte::x11::dialog_font_family().c_str());
  return 0;
}
