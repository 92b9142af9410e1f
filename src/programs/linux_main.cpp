// The Linux program: the backend the table chooses for the request, the settings file and desktop
// links of POSIX, the FLTK dialog from its module.
#include <malloc.h>

#include <string>
#include <vector>

#include "app/backend_table.h"
#include "app/program.h"
#include "app/request.h"
#include "app/stdio_stream.h"
#include "platform/posix/file_access.h"
#include "platform/posix/link_operations.h"
#include "platform/posix/settings_location.h"
#include "platform/x11/dialog_loader.h"
#include "settings/ini_file_store.h"

int main(int argc, char** argv) {
  using namespace mirte;
  // Large blocks always straight from the system and back to it when freed: by default the C library
  // raises this limit after the first large block is freed, and the star sky's megabytes, worked on once
  // at the start, then stay in its heap for the rest of the night.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const auto table = platform::backend_table();
  const app::Request request = app::parse_request({argv, argv + argc}, app::own_flags(table));
  app::OpenedBackend backend = app::open_backend(table, request);

  posix::FileAccess file(posix::settings_file_path_from_environment());
  settings::IniFileStore store(file);
  posix::DesktopTools tools;
  tools.application_folders = posix::application_folders_from_environment();
  posix::LinkOperations links(tools);
  x11::ModuleSettingsDialog dialog;

  const std::string program_file = request.program_file.empty() ? "mirte" : request.program_file;
  app::StdioStream out(stdout), err(stderr);
  app::Program program{
      .platform = backend.platform.get(),
      .platform_error = backend.error,
      .saver_running = backend.saver_running,
      .store = store,
      .links = links,
      .dialog = dialog,
      .module_name = program_file.substr(program_file.find_last_of('/') + 1),
      .code_address = reinterpret_cast<std::uintptr_t>(&app::run_program),
      .settings_location =
          "$XDG_CONFIG_HOME/mirte/MIRTE03.INI (~/.config/mirte/MIRTE03.INI when it is unset)",
      .backend_options = app::own_flags_help(table),
      .out = out,
      .err = err,
  };
  return app::run_program(program, request);
}
