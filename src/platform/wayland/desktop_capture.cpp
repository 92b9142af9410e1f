#include "platform/wayland/desktop_capture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/canvas.h"
#include "platform/wayland/ppm.h"
#include "platform/wayland/wayland_platform.h"

extern char** environ;

namespace mirte::wayland {

std::optional<gfx::Bitmap> run_screenshot_tool(const char* program, std::string& error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  char arg_t[] = "-t", arg_ppm[] = "ppm", arg_out[] = "-";
  std::string name = program;
  char* argv[] = {name.data(), arg_t, arg_ppm, arg_out, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    error =
        spawned == ENOENT ? name + " is not installed" : "cannot run " + name + ": " + std::strerror(spawned);
    return std::nullopt;
  }
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = read(pipe_fds[0], chunk, sizeof chunk);
    if (got > 0) {
      data.insert(data.end(), chunk, chunk + got);
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = name + " failed (" +
            (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status))) +
            ")";
    return std::nullopt;
  }
  std::string parse_error;
  auto picture = parse_ppm(data, parse_error);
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
