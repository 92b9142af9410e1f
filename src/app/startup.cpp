#include "app/startup.h"

#include "app/command_line.h"

namespace mirte::app {
namespace {

// The last-chance handler: the box for an error that escaped start-up, then exit code 1.
int last_chance(platform::Platform& platform, const AppError& error, const StartupHooks& hooks) {
  const ErrorBox box = last_chance_box(error, hooks.module_name, hooks.code_address);
  platform.show_error_box(box.title, box.text);
  return 1;
}

int run_preview_steps(platform::Platform& platform, const std::vector<std::string>& arguments,
                      const StartupHooks& hooks) {
  if (platform.find_top_level_window("TPrev")) return 0;
  platform.hide_application_window();
  const HandleResult converted = convert_handle(argument(arguments, 2));
  if (!converted.handle) return last_chance(platform, converted.error, hooks);
  // The handle's 32 bits name the window; they are not a signed quantity.
  const auto PrevParent = static_cast<platform::WindowHandle>(static_cast<std::uint32_t>(*converted.handle));
  platform.show_window(PrevParent, true);
  const gfx::Rect ParentRect = platform.window_rect(PrevParent).value_or(gfx::Rect{});

  platform::PlatformError failure;
  const auto Prev = platform.create_window({"TPrev", "Prev", PrevParent, false}, failure);
  if (!Prev) return last_chance(platform, hooks.window_error(failure), hooks);
  platform.show_window(*Prev, true);
  platform.set_window_bounds(*Prev, {0, 0, ParentRect.width(), ParentRect.height()});
  return hooks.run_preview(*Prev, PrevParent, ParentRect.width(), ParentRect.height());
}

}  // namespace

int run_startup(platform::Platform& platform, const std::vector<std::string>& arguments,
                const StartupHooks& hooks) {
  // A running saver stops every start, before the command line is even read.
  if (platform.find_top_level_window("TSCRForm")) return 0;
  switch (mode_for_argument(argument(arguments, 1))) {
    case Mode::settings:
      return hooks.run_settings();
    case Mode::saver:
      return hooks.run_saver();
    case Mode::preview:
      return run_preview_steps(platform, arguments, hooks);
    case Mode::password:
      return 0;
  }
  return 0;
}

}  // namespace mirte::app
