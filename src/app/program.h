#pragma once

// The program's start-up, the same on every platform: main reads the command line into a request, opens
// the backend for it from the table, builds the settings store, the link operations and the dialog, and
// this serves the request.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/request.h"
#include "platform/platform.h"
#include "settings/dialog_window.h"
#include "settings/link_label.h"
#include "settings/settings.h"

namespace mirte::app {

struct Program {
  // The backend, or null when it could not start (no display, say); `platform_error` then says why.
  // --help, --version and the password request work without it; every other request ends with
  // "mirte: <platform_error.message()>" on `err` and exit code 1.
  platform::Platform* platform = nullptr;
  platform::PlatformError platform_error = {};
  // A saver already runs where this start would show itself, as the backend table found before it
  // opened anything (OpenedBackend::saver_running). The platform, when there is one, is asked as well.
  bool saver_running = false;
  settings::SettingsStore& store;
  settings::LinkOperations& links;
  settings::DialogWindow& dialog;
  std::string module_name = {};        // the program file's name, for the last-chance box
  std::uintptr_t code_address = 0;     // shown by the last-chance box
  std::string settings_location = {};  // where the settings file is, in words, for --help
  std::string backend_options = {};    // the backends' own flags, as --help shows them (own_flags_help)
  // A fixed seed for the saver (tests); none: seeded from the clock.
  std::optional<std::uint64_t> random_seed = std::nullopt;
  // Where --help and --version, and one-line failures, are written.
  std::ostream& out;
  std::ostream& err;
};

// Serves `request` and returns the program's exit code: 0 when it ends normally, refusals and the
// password request included; 1 after the last-chance box, after a saver window that could not be
// created or adopted, for a bad window id, or without a platform (none opened, or none serves the
// request); 2 for a saver option with a bad value. In this order: --help or --version anywhere; a
// running saver ends every start with 0; mistakes on the command line; the platform; the request.
int run_program(Program& program, const Request& request);

}  // namespace mirte::app
