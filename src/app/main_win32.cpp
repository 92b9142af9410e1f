// The Windows program: the Win32 platform, the settings file through the profile functions, the
// Win32 dialog and the shell's links.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/win32/link_operations.h"
#include "platform/win32/profile_store.h"
#include "platform/win32/settings_window.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace mirte;
  platform::PlatformError platform_error;
  const auto win32 = win32::Win32Platform::open(instance, platform_error);
  win32::ProfileStore store = win32::ProfileStore::for_current_user();
  win32::LinkOperations links;
  win32::SettingsDialog dialog(win32.get());

  // The arguments as the run-time splits the command line: the same rules on every platform.
  const std::vector<std::string> arguments = app::split_command_line(win32::utf8(GetCommandLineW()));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string program_file = win32::utf8(path);
  app::Program program{
      .platform = win32.get(),
      .platform_error = platform_error,
      .store = store,
      .links = links,
      .dialog = dialog,
      .module_name = program_file.substr(program_file.find_last_of("\\/") + 1),
      .code_address = reinterpret_cast<std::uintptr_t>(&app::run_program),
      .settings_location = "%APPDATA%\\mirte\\MIRTE03.INI",
  };
  return app::run_program(program, arguments);
}
