#pragma once

// The program's start-up: the single-instance lookups, the mode switch and the preview's steps,
// over the platform interface so the same order of steps runs on every platform and in tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "platform/platform.h"

namespace mirte::app {

// What start-up hands over to once it knows the mode; each returns the process exit code.
struct StartupHooks {
  std::function<int()> run_settings;  // the settings dialog, until it closes
  std::function<int()> run_saver;     // saver mode: its window and message loop, until it closes
  // The preview after start-up created, showed and placed its window; `host` is 0 without a host.
  std::function<int(platform::WindowHandle window, platform::WindowHandle host, std::int32_t width,
                    std::int32_t height)>
      run_preview;
  // How this platform words a failed creation of the preview window.
  std::function<AppError(const platform::PlatformError&)> window_error;
  std::string module_name;          // the program file's name, for the last-chance box
  std::uintptr_t code_address = 0;  // shown by the last-chance box
};

// Runs the program for `arguments` (element 0 the program name) and returns its exit code: 0 when
// it ends normally, refusals and the password request included; 1 after the last-chance box.
int run_startup(platform::Platform& platform, const std::vector<std::string>& arguments,
                const StartupHooks& hooks);

}  // namespace mirte::app
