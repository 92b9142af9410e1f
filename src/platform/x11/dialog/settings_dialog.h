#pragma once

#include "settings/dialog_window.h"

namespace mirte::x11 {

// The settings dialog in FLTK, as the program's only window.
class SettingsDialog final : public settings::DialogWindow {
 public:
  int run(settings::SettingsStore& store, settings::LinkOperations& links) override;
};

}  // namespace mirte::x11
