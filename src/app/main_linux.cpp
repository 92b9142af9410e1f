// The Linux program: start-up over the X11 platform.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/linux_target.h"
#include "app/saver_target.h"
#include "app/startup.h"
#include "platform/posix/file_access.h"
#include "platform/posix/settings_location.h"
#include "platform/x11/dialog/settings_dialog.h"
#include "platform/x11/x11_platform.h"
#include "preview/preview_window.h"
#include "saver/random.h"
#include "saver/run_saver.h"
#include "settings/ini_file_store.h"

int main(int argc, char** argv) {
  using namespace mirte;
  const std::vector<std::string> args(argv, argv + argc);
  const app::Mode mode = app::mode_for_argument(app::argument(args, 1));
  std::string error;
  const char* host_window = std::getenv("XSCREENSAVER_WINDOW");
  auto target = app::saver_target(
      args, host_window ? std::optional<std::string_view>(host_window) : std::nullopt, error);
  // A bad window id only matters to the saver, which is the mode that would use it.
  if (!target && mode == app::Mode::saver) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto platform = x11::X11Platform::open(app::draw_target(target.value_or(app::SaverTarget{})), error);
  if (!platform) {
    // The password request shows nothing and needs no display.
    if (mode == app::Mode::password) return 0;
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  app::StartupHooks hooks;
  hooks.run_settings = [&] { return x11::run_settings_dialog(argc, argv); };
  hooks.run_saver = [&] {
    posix::FileAccess file(posix::settings_file_path_from_environment());
    settings::IniFileStore store(file);
    saver::Random random = saver::Random::from_clock();
    return saver::run_saver(*platform, store, random);
  };
  hooks.run_preview = [&](platform::WindowHandle window, platform::WindowHandle host, std::int32_t width,
                          std::int32_t height) {
    return preview::run_preview_window(*platform, window, width, height, host != 0);
  };
  hooks.window_error = [](const platform::PlatformError& e) {
    return app::x11_window_error(e.code, e.message.starts_with("X11: ") ? e.message.substr(5) : e.message);
  };
  const std::string program = args.empty() ? "mirte" : args[0];
  hooks.module_name = program.substr(program.find_last_of('/') + 1);
  hooks.code_address = reinterpret_cast<std::uintptr_t>(&app::run_startup);
  return app::run_startup(*platform, args, hooks);
}
