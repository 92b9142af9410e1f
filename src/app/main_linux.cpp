// The Linux program: the X11 platform (or Wayland's for the saver), the settings file and desktop links
// of POSIX, the FLTK dialog.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/host_window.h"
#include "app/program.h"
#include "app/saver_options.h"
#include "platform/posix/file_access.h"
#include "platform/posix/link_operations.h"
#include "platform/posix/settings_location.h"
#include "platform/x11/dialog/settings_dialog.h"
#include "platform/x11/x11_platform.h"
#include "settings/ini_file_store.h"
#ifdef MIRTE_WITH_WAYLAND
#include "platform/wayland/wayland_platform.h"
#endif

int main(int argc, char** argv) {
  using namespace mirte;
  // --wayland is ours, not a host's: it leaves the list before the modes see it.
  std::vector<std::string> arguments(argv, argv + argc);
  const auto flag =
      std::remove(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), "--wayland");
  const bool wayland_asked = flag != arguments.end();
  arguments.erase(flag, arguments.end());
  // In a Wayland session the saver's own window is Wayland's, even where XWayland offers DISPLAY too;
  // a host's window, the preview and the dialog are X11's.
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool compositor_named = wayland_display && *wayland_display;
  const bool wayland_session = wayland_asked || compositor_named;
  std::string ignored;
  const auto where = app::host_window(arguments, ignored);
  const bool saver_on_wayland = wayland_session && where &&
                                where->placement == platform::Placement::cover_screen &&
                                app::requested_mode(arguments) == app::Mode::saver;
  // Whether a saver runs is asked where this start would show itself, before its own backend is
  // opened (opening one may already fail, or print): on the compositor of a Wayland session by its
  // lock, which needs no connection, and on the X display a start that uses X11 opens; --wayland from
  // an X11 session looks at that session's display too. An X display that is not needed is left
  // alone, so a Wayland saver never wakes XWayland for a lookup. Our own questions open nothing.
  platform::PlatformError platform_error;
  std::unique_ptr<platform::Platform> backend;  // none without a display
  bool saver_running = false;
  if (app::own_question(arguments).empty()) {
#ifdef MIRTE_WITH_WAYLAND
    saver_running = wayland_session && wayland::saver_lock_held();
    if (saver_on_wayland) {
      if (!saver_running && !compositor_named) {
        platform::PlatformError ignored_error;
        const auto session_display = x11::X11Platform::open(ignored_error);
        saver_running = session_display && session_display->find_top_level_window("TSCRForm");
      }
      if (!saver_running) backend = wayland::WaylandPlatform::open(platform_error);
    } else {
      backend = x11::X11Platform::open(platform_error);
    }
#else
    backend = x11::X11Platform::open(platform_error);  // built without Wayland: XWayland shows the saver
#endif
    if (!saver_running && backend) saver_running = backend->find_top_level_window("TSCRForm");
    if (!backend && wayland_session && !saver_on_wayland)
      platform_error.description += " (the dialog, the preview and a host's window need X11: XWayland)";
  }
  posix::FileAccess file(posix::settings_file_path_from_environment());
  settings::IniFileStore store(file);
  posix::DesktopTools tools;
  tools.application_folders = posix::application_folders_from_environment();
  posix::LinkOperations links(tools);
  x11::SettingsDialog dialog;

  const std::string program_file = arguments.empty() ? "mirte" : arguments[0];
  app::Program program{
      .platform = backend.get(),
      .platform_error = platform_error,
      .saver_running = [saver_running] { return saver_running; },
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
