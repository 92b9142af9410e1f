#include "platform/wayland/desktop_capture.h"

#include <cstdio>

#include "gfx/canvas.h"
#include "platform/posix/process.h"
#include "platform/wayland/ppm.h"
#include "platform/wayland/wayland_platform.h"

namespace mirte::wayland {

std::optional<gfx::Bitmap> run_screenshot_tool(const char* program, std::string& error) {
  // Header and the largest picture the reader takes; a screenshot comes in well within the wait, and a
  // tool that hangs must not hold the saver back for ever.
  constexpr std::size_t kMaxBytes = 64 + 3 * (std::size_t{1} << 28);
  constexpr int kWaitMs = 10'000;
  const std::string name = program;
  std::string output;
  const auto code = posix::run_program({name, "-t", "ppm", "-"}, kWaitMs, &output, kMaxBytes);
  if (!code) {
    error = name + " did not finish within 10 s";
    return std::nullopt;
  }
  if (*code != 0) {
    // 127: the child could not run it, which on PATH means it is not there.
    error = *code == 127
                ? name + " is not installed"
                : name + " failed (" +
                      (*code < 0 ? std::string("no exit code") : "exit code " + std::to_string(*code)) + ")";
    return std::nullopt;
  }
  std::string parse_error;
  auto picture =
      parse_ppm(std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()), parse_error);
  if (!picture) error = name + " wrote " + parse_error;
  return picture;
}

// The desktop before the saver's surfaces show (they have no buffer yet), from the top-left corner of
// the outputs' union; black, with one line on stderr, when grim cannot give it.
bool WaylandPlatform::capture_screen(platform::WindowHandle, gfx::Bitmap& into) {
  gfx::fill_black(into, into.bounds());
  std::string error;
  const auto picture = run_screenshot_tool("grim", error);
  if (!picture) {
    std::fprintf(stderr, "Wayland: %s; the desktop background is black\n", error.c_str());
    return false;
  }
  gfx::copy_rect(*picture, into, gfx::intersect(picture->bounds(), into.bounds()));
  return true;
}

}  // namespace mirte::wayland
