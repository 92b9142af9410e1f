// The Linux program: the X11 platform, the settings file and desktop links of POSIX, the FLTK dialog.
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/posix/file_access.h"
#include "platform/posix/link_operations.h"
#include "platform/posix/settings_location.h"
#include "platform/x11/dialog/settings_dialog.h"
#include "platform/x11/x11_platform.h"
#include "settings/ini_file_store.h"

int main(int argc, char** argv) {
  using namespace mirte;
  platform::PlatformError platform_error;
  const auto x11 = x11::X11Platform::open(platform_error);  // none without a display
  posix::FileAccess file(posix::settings_file_path_from_environment());
  settings::IniFileStore store(file);
  posix::DesktopTools tools;
  tools.application_folders = posix::application_folders_from_environment();
  posix::LinkOperations links(tools);
  x11::SettingsDialog dialog;

  const std::vector<std::string> arguments(argv, argv + argc);
  const std::string program_file = arguments.empty() ? "mirte" : arguments[0];
  app::Program program{
      .platform = x11.get(),
      .platform_error = platform_error,
      .store = store,
      .links = links,
      .dialog = dialog,
      .module_name = program_file.substr(program_file.find_last_of('/') + 1),
      .code_address = reinterpret_cast<std::uintptr_t>(&app::run_program),
      .settings_location =
          "$XDG_CONFIG_HOME/mirte/MIRTE03.INI (~/.config/mirte/MIRTE03.INI when it is unset)",
  };
  return app::run_program(program, arguments);
}
