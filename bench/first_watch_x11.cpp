// Watches, from outside, how long a program takes from its start to its first picture on an X11 screen:
// the first damage to the screen after which its centre 64 x 64 pixels are not all black. A saver's star
// sky lights about 35 of them, the floor program's image all; a black window mapped over them lights
// none. A picture sent in several requests lights the centre with one of them, so the watch goes on to
// the last damage before the screen rests QUIET_MS (the picture whole; the next frame must come later).
// The server may draw a busy client's requests one after another before it takes the watcher's damage
// away, folding later drawing into damage already reported: each damage therefore counts up to the
// answer of the round trip that follows its taking away, the moment the server had done that drawing.
// The screen's damage is watched on the root window, which reports drawing in every window on it, so
// nothing drawn before a window is found can be missed. Prints "first_picture_ms N" and
// "whole_picture_ms N" and stops the program with SIGTERM.
// Usage: mirte-first-watch-x11 QUIET_MS COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kProbe = 64;

// True when some pixel of the screen's centre probe is not black.
bool centre_lit(Display* display, Window root, int width, int height) {
  XImage* image = XGetImage(display, root, (width - kProbe) / 2, (height - kProbe) / 2, kProbe, kProbe,
                            AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y)
    for (int x = 0; x < image->width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atof(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: mirte-first-watch-x11 QUIET_MS COMMAND [ARG...]\n");
    return 2;
  }
  const double quiet_ms = std::atof(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first-watch-x11: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "first-watch-x11: the server has no DAMAGE extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  if (centre_lit(display, root, width, height)) {
    std::fprintf(stderr, "first-watch-x11: the screen's centre is not black before the start\n");
    return 1;
  }
  // One event each time the damage turns non-empty; taking it away re-arms it.
  const Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("first-watch-x11: exec");
    _exit(127);
  }

  auto ms_since_start = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
  double first_ms = -1, whole_ms = -1;
  const int fd = ConnectionNumber(display);
  for (;;) {
    if (first_ms >= 0 && ms_since_start(Clock::now()) - whole_ms >= quiet_ms) break;
    if (first_ms < 0 && ms_since_start(Clock::now()) > 30000) {
      std::fprintf(stderr, "first-watch-x11: no picture within 30 s\n");
      break;
    }
    if (!XPending(display)) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 1);
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "first-watch-x11: the command ended before its first picture\n");
        return 1;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const double seen_ms = ms_since_start(Clock::now());
    XDamageSubtract(display, damage, None, None);
    if (first_ms >= 0) {
      XSync(display, False);
      whole_ms = ms_since_start(Clock::now());
    } else if (centre_lit(display, root, width, height)) {  // its image is the round trip
      first_ms = seen_ms;
      whole_ms = ms_since_start(Clock::now());
    }
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  XCloseDisplay(display);
  if (first_ms < 0) return 1;
  std::printf("first_picture_ms %.2f\nwhole_picture_ms %.2f\n", first_ms, whole_ms);
  return 0;
}
