/*
 * Runs the settings dialog: opens the display, sets the look and the fonts, then builds the window
 * and stays in FLTK's event loop until no window is shown. The fonts must be registered before
 * SettingsWindow is constructed, because its constructor measures label texts with them.
 */
#include "platform/x11/dialog/settings_dialog.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/x11/dialog/japanese_font.h"
#include "platform/x11/dialog/settings_window.h"

namespace mirte::x11 {
namespace {

[[noreturn]] void fatal(const char* format, ...) {
  std::fputs("X11: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::exit(1);
}

}  // namespace

int SettingsDialog::run(settings::SettingsStore& store, settings::LinkOperations& links) {
  // Set before the display is opened: FLTK reports a failure there through Fl::fatal, and this
  // handler ends the program with exit code 1.
  Fl::fatal = fatal;
  fl_open_display();
  Fl::scheme("gtk+");
  Fl::background(240, 240, 240);

  const std::string family = dialog_font_family();
  if (family.empty()) std::fprintf(stderr, "X11: no Japanese Gothic font found; install fonts-vlgothic\n");
  // FLTK keeps the pointers: these strings live until the dialog ends. A leading ' ' is the plain
  // face, 'B' the bold one.
  const std::string plain = " " + (family.empty() ? std::string("sans") : family);
  const std::string bold = "B" + plain.substr(1);
  Fl::set_font(kDialogFont, plain.c_str());
  Fl::set_font(kDialogBoldFont, bold.c_str());
  FL_NORMAL_SIZE = 12;
  fl_close = "OK";

  SettingsWindow window(store, links);
  window.open();
  return Fl::run();
}

}  // namespace mirte::x11
