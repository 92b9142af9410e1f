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
  platform::PlatformError platform_error;
  std::unique_ptr<platform::Platform> backend;  // none without a display
#ifdef MIRTE_WITH_WAYLAND
  if (saver_on_wayland) {
    backend = wayland::WaylandPlatform::open(platform_error);
  } else {
    backend = x11::X11Platform::open(platform_error);
  }
#else
  backend = x11::X11Platform::open(platform_error);  // built without Wayland: XWayland shows the saver
#endif
  if (!backend && wayland_session && !saver_on_wayland)
    platform_error.description += " (the dialog, the preview and a host's window need X11: XWayland)";
  // A running saver is looked for where this start would show itself: on the compositor of a Wayland
  // session (its lock, which needs no connection) and on the X display a start that uses X11 opened;
  // --wayland from an X11 session looks at that session's display too. An X display that is not
  // opened anyway is left alone, so a Wayland saver never wakes XWayland for a lookup.
  const auto saver_running = [&]() {
#ifdef MIRTE_WITH_WAYLAND
    if (wayland_session && wayland::saver_lock_held()) return true;
    if (saver_on_wayland) {
      if (compositor_named) return false;
      platform::PlatformError ignored_error;
      const auto session_display = x11::X11Platform::open(ignored_error);
      return session_display && session_display->find_top_level_window("TSCRForm");
    }
#endif
    return backend && backend->find_top_level_window("TSCRForm");
  };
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
      .saver_running = saver_running,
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
