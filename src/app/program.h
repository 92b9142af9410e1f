#pragma once

// The program's start-up, the same on every platform: main builds the platform, the settings store, the
// link operations and the dialog, and this turns the command line into one request and serves it.

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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
  // Whether a saver already runs where this start would show itself; asked before anything that could
  // fail. Unset: the platform's lookup of a "TSCRForm" window (none without a platform). Linux sets it,
  // since there the saver may run on another backend than the one this start opened, or none opened.
  std::function<bool()> saver_running = {};
  settings::SettingsStore& store;
  settings::LinkOperations& links;
  settings::DialogWindow& dialog;
  std::string module_name = {};        // the program file's name, for the last-chance box
  std::uintptr_t code_address = 0;     // shown by the last-chance box
  std::string settings_location = {};  // where the settings file is, in words, for --help
  // A fixed seed for the saver (tests); none: seeded from the clock.
  std::optional<std::uint64_t> random_seed = std::nullopt;
  std::ostream* out = &std::cout;  // --help and --version
  std::ostream* err = &std::cerr;  // one-line failures
};

// The first of our own questions, "--help" or "--version", anywhere on the command line; empty when
// there is none. They are answered before anything else and need no platform.
std::string own_question(const std::vector<std::string>& arguments);

// Runs the program for `arguments` (element 0 the program name) and returns its exit code: 0 when it
// ends normally, refusals and the password request included; 1 after the last-chance box, after a
// saver window that could not be created or adopted, for a bad window id, or without a platform; 2 for
// a saver option with a bad value. In this order: --help or --version anywhere; a running saver ends
// every start with 0; mistakes on the command line; the platform; the request.
int run_program(Program& program, const std::vector<std::string>& arguments);

}  // namespace mirte::app
