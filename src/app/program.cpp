#include "app/program.h"

#include <cstdio>

#include "app/errors.h"
#include "app/runner.h"
#include "preview/preview_window.h"
#include "saver/random.h"

namespace mirte::app {
namespace {

void print_usage(std::ostream& out, const Program& program) {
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
      << program.backend_options
      << "  --help          this text\n"
         "  --version       the version\n"
         "\n"
         "The flags and options above are read whole; for anything else only the first two characters\n"
         "of the first argument count, and case counts.\n"
         "Settings file: "
      << program.settings_location << "\n";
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
  if (run_saver(platform, store, random, where.placement, where.host, error, scale)) return 0;
  // A host's window that is not there: nobody would see a box (hosts kill and restart their programs
  // freely), so one line for the log, and out at once.
  if (where.placement != platform::Placement::cover_screen) {
    program.err << "mirte: " << error.message() << "\n";
    return 1;
  }
  platform.show_error_box("アプリケーション エラー", window_error(error).message);
  return 1;
}

int run_preview_mode(const Program& program, platform::Platform& platform, const Request& request) {
  if (platform.instance_running(platform::InstanceRole::preview)) return 0;
  const HandleResult converted = convert_handle(request.preview_host);
  if (!converted.handle) return last_chance(program, platform, converted.error);
  // The handle's 32 bits name the window; they are not a signed quantity.
  const auto host = static_cast<platform::WindowHandle>(static_cast<std::uint32_t>(*converted.handle));
  platform.show_window(host, true);
  const gfx::Rect host_rect = platform.window_rect(host).value_or(gfx::Rect{});

  // The preview's creation step runs before its window exists; the window's events go to it from the
  // moment the window is being created.
  preview::PreviewWindow preview(platform, host != 0);
  preview.create();
  platform::PlatformError failure;
  const auto window =
      platform.create_window({std::string(platform::window_class(platform::InstanceRole::preview)), "Prev",
                              platform::Placement::child, host},
                             &preview, failure);
  if (!window) return last_chance(program, platform, window_error(failure));
  preview.set_window(*window);
  platform.show_window(*window, true);
  platform.set_window_bounds(*window, {0, 0, host_rect.width(), host_rect.height()});
  preview.start(host_rect.width(), host_rect.height());
  run(platform, preview);
  platform.destroy_window(*window);  // before its sink goes
  return 0;
}

}  // namespace

int run_program(Program& program, const Request& request) {
  // Our own questions, not a host's request: answered first, wherever they stand, with no display
  // needed; a user who adds --help to a command expects help, not a locked screen.
  const std::string& question = request.question;
  if (question == "--help") {
    print_usage(program.out, program);
    return 0;
  }
  if (question == "--version") {
    program.out << "mirte " << MIRTE_VERSION << "\n";
    return 0;
  }

  // A running saver stops every start, before anything that could fail: the start does nothing, so
  // neither its backend nor its options matter, and a host that starts it again must not see an error.
  if (program.saver_running ||
      (program.platform && program.platform->instance_running(platform::InstanceRole::saver)))
    return 0;

  // Mistakes on the command line are told without a display, and only in the mode that would use
  // them: a bad window id with 1, a bad option value with 2.
  const Mode mode = request.mode;
  if (request.mistake_code != 0) {
    program.err << request.mistake << "\n";
    return request.mistake_code;
  }
  if (program.platform == nullptr) {
    // The password request shows nothing and needs no display.
    if (mode == Mode::password) return 0;
    program.err << "mirte: " << program.platform_error.message() << "\n";
    return 1;
  }
  platform::Platform& platform = *program.platform;
  switch (mode) {
    case Mode::settings:
      return program.dialog.run(program.store, program.links);
    case Mode::saver:
      return run_saver_mode(program, platform, *request.where, *request.options, request.scale);
    case Mode::preview:
      return run_preview_mode(program, platform, request);
    case Mode::password:
      return 0;
  }
  return 0;
}

}  // namespace mirte::app
