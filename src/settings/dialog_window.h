#pragma once

#include "settings/link_label.h"
#include "settings/settings.h"

namespace mirte::settings {

// The settings dialog as a platform shows it: the program's main window until it closes.
class DialogWindow {
 public:
  // Shows the dialog over `store` (read on creation, written on OK) with `links` behind its link label,
  // and returns the process exit code once it has closed.
  virtual int run(SettingsStore& store, LinkOperations& links) = 0;

 protected:
  ~DialogWindow() = default;
};

}  // namespace mirte::settings
