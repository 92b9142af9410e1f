#pragma once

// A settings dialog that shows nothing: it counts its runs, keeps what it was run with and closes at
// once with the exit code the test sets. For tests of start-up, not of the dialog.
#include "settings/dialog_window.h"

namespace mirte::testing {

class FakeDialog final : public settings::DialogWindow {
 public:
  int run(settings::SettingsStore& store, settings::LinkOperations& links) override {
    ++runs;
    seen_store = &store;
    seen_links = &links;
    return exit_code;
  }

  int runs = 0;
  int exit_code = 0;
  settings::SettingsStore* seen_store = nullptr;
  settings::LinkOperations* seen_links = nullptr;
};

}  // namespace mirte::testing
