#include "app/program.h"

#include "app/command_line.h"
#include "app/errors.h"
#include "app/host_window.h"
#include "app/saver_options.h"
#include "preview/preview_window.h"
#include "saver/random.h"
#include "saver/run_saver.h"

namespace mirte::app {
namespace {

void print_usage(std::ostream& out, const std::string& settings_location) {
  out << "Usage: mirte [/s | /c | /p ID | /a] [-window-id ID | -root] [--speed MS] [--count N]\n"
         "             [--background star|black|desktop] [--scale N|auto]\n"
         "A flock of chicks over a star sky, black, or the desktop.\n"
         "\n"
         "  /s, -s          the screen saver (also with no argument, or any other)\n"
         "  /c, -c          the settings dialog\n"
         "  /p ID, -p ID    the preview inside the window ID (decimal, or hexadecimal with $, x or 0x)\n"
         "  /a, -a          the password request: ends at once (there is no password)\n"
         "  -window-id ID, --window-id ID\n"
         "                  the saver inside the window ID that a saver host lends (decimal or 0x...)\n"
         "  -root, --root   the saver in the window the saver host names, else on the desktop itself\n"
         "  --speed MS      the frame period for this run, 50 (fast) to 300 (slow) milliseconds\n"
         "  --count N       the number of chicks for this run, 1 to 50\n"
         "  --background star|black|desktop\n"
         "                  the background for this run\n"
         "  --scale N|auto  each picture pixel as N x N screen pixels, 1 to 8; auto (the default): the\n"
         "                  scale the system sets for the screen\n"
         "                  (also -speed, -count, -background, -scale; the settings file is left as it is;\n"
         "                  a value outside these ranges is refused with exit code 2)\n"
         "  --wayland       (Linux) the saver on a Wayland compositor; also when WAYLAND_DISPLAY is set\n"
         "  --help          this text\n"
         "  --version       the version\n"
         "\n"
         "The flags and options above are read whole; for anything else only the first two characters\n"
         "of the first argument count, and case counts.\n"
         "Settings file: "
      << settings_location << "\n";
}

// The last-chance handler: the box for an error that escaped start-up, then exit code 1.
int last_chance(const Program& program, platform::Platform& platform, const AppError& error) {
  const ErrorBox box = last_chance_box(error, program.module_name, program.code_address);
  platform.show_error_box(box.title, box.text);
  return 1;
}

int run_saver_mode(Program& program, platform::Platform& platform, const HostWindow& where,
                   const settings::SettingsOverride& given, std::int32_t scale) {
  saver::Random random =
      program.random_seed ? saver::Random::fixed(*program.random_seed) : saver::Random::from_clock();
  settings::OverrideStore store(program.store, given);
  platform::PlatformError error;
  if (saver::run_saver(platform, store, random, where.placement, where.host, error, scale)) return 0;
  // A host's window that is not there: nobody would see a box (hosts kill and restart their programs
  // freely), so one line for the log, and out at once.
  if (where.placement != platform::Placement::cover_screen) {
    *program.err << "mirte: " << error.message() << "\n";
    return 1;
  }
  platform.show_error_box("アプリケーション エラー", window_error(error).message);
  return 1;
}

int run_preview_mode(const Program& program, platform::Platform& platform,
                     const std::vector<std::string>& arguments) {
  if (platform.find_top_level_window("TPrev")) return 0;
  platform.hide_application_window();
  const HandleResult converted = convert_handle(argument(arguments, 2));
  if (!converted.handle) return last_chance(program, platform, converted.error);
  // The handle's 32 bits name the window; they are not a signed quantity.
  const auto PrevParent = static_cast<platform::WindowHandle>(static_cast<std::uint32_t>(*converted.handle));
  platform.show_window(PrevParent, true);
  const gfx::Rect ParentRect = platform.window_rect(PrevParent).value_or(gfx::Rect{});

  // The form's creation handler runs before its window exists; the window's events go to it from the
  // moment the window is being created.
  preview::TPrev Prev(platform, PrevParent != 0);
  Prev.FormCreate();
  platform::PlatformError failure;
  const auto window =
      platform.create_window({"TPrev", "Prev", platform::Placement::child, PrevParent}, &Prev, failure);
  if (!window) return last_chance(program, platform, window_error(failure));
  Prev.set_window(*window);
  platform.show_window(*window, true);
  platform.set_window_bounds(*window, {0, 0, ParentRect.width(), ParentRect.height()});
  const int code = preview::run_preview_window(platform, Prev, ParentRect.width(), ParentRect.height());
  platform.destroy_window(*window);  // before its sink goes
  return code;
}

}  // namespace

std::string own_question(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (arguments[i] == "--help" || arguments[i] == "--version") return arguments[i];
  return {};
}

int run_program(Program& program, const std::vector<std::string>& arguments) {
  // Our own questions, not a host's request: answered first, wherever they stand, with no display
  // needed; a user who adds --help to a command expects help, not a locked screen.
  const std::string question = own_question(arguments);
  if (question == "--help") {
    print_usage(*program.out, program.settings_location);
    return 0;
  }
  if (question == "--version") {
    *program.out << "mirte " << MIRTE_VERSION << "\n";
    return 0;
  }

  // A running saver stops every start, before anything that could fail: the start does nothing, so
  // neither its backend nor its options matter, and a host that starts it again must not see an error.
  const bool saver_running = program.saver_running
                                 ? program.saver_running()
                                 : program.platform && program.platform->find_top_level_window("TSCRForm");
  if (saver_running) return 0;

  // A host's own flags are read whole: "-count 3" is the saver with three chicks, not "-c".
  const Mode mode = requested_mode(arguments);
  std::optional<HostWindow> where;
  std::optional<settings::SettingsOverride> given;
  std::optional<std::int32_t> scale;
  if (mode == Mode::saver) {
    // Mistakes on the command line are told without a display, and only in the mode that would use
    // them: a bad window id with 1, a bad option value with 2, as hosts' other programs refuse options.
    std::string error;
    where = host_window(arguments, error);
    if (!where) {
      *program.err << error << "\n";
      return 1;
    }
    given = saver_options(arguments, error);
    if (given) scale = scale_option(arguments, error);
    if (!given || !scale) {
      *program.err << error << "\n";
      return 2;
    }
  }
  if (program.platform == nullptr) {
    // The password request shows nothing and needs no display.
    if (mode == Mode::password) return 0;
    *program.err << "mirte: " << program.platform_error.message() << "\n";
    return 1;
  }
  platform::Platform& platform = *program.platform;
  switch (mode) {
    case Mode::settings:
      return program.dialog.run(program.store, program.links);
    case Mode::saver:
      return run_saver_mode(program, platform, *where, *given, *scale);
    case Mode::preview:
      return run_preview_mode(program, platform, arguments);
    case Mode::password:
      return 0;
  }
  return 0;
}

}  // namespace mirte::app
