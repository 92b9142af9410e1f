// The Windows program: the backend the table chooses for the request (Win32), the settings file
// (read through the profile functions, written by our own writer), the Win32 dialog and the shell's
// links.
#include <windows.h>

#include <string>

#include "app/backend_table.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/request.h"
#include "app/stdio_stream.h"
#include "platform/win32/link_operations.h"
#include "platform/win32/profile_store.h"
#include "platform/win32/settings_window.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace mirte;
  // The arguments as the run-time splits the command line: the same rules on every platform.
  const auto table = platform::backend_table();
  const app::Request request =
      app::parse_request(app::split_command_line(win32::utf8(GetCommandLineW())), app::own_flags(table));
  app::OpenedBackend backend = app::open_backend(table, request);
  win32::ProfileStore store = win32::ProfileStore::for_current_user();
  win32::LinkOperations links;
  // The dialog is drawn by the Win32 platform itself, when the table opened one.
  win32::SettingsDialog dialog(dynamic_cast<win32::Win32Platform*>(backend.platform.get()));

  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string program_file = win32::utf8(path);
  app::StdioStream out(stdout), err(stderr);
  app::Program program{
      .platform = backend.platform.get(),
      .platform_error = backend.error,
      .saver_running = backend.saver_running,
      .store = store,
      .links = links,
      .dialog = dialog,
      .module_name = program_file.substr(program_file.find_last_of("\\/") + 1),
      .code_address = reinterpret_cast<std::uintptr_t>(&app::run_program),
      .settings_location = "%APPDATA%\\mirte\\MIRTE03.INI",
      .backend_options = app::own_flags_help(table),
      .out = out,
      .err = err,
  };
  return app::run_program(program, request);
}
