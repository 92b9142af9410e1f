// Watches a saver from outside, through the X server: starts the command, finds the window it covers the
// screen with, and from the server's damage reports takes the time from the start to the first frame that
// shows a star (any pixel of the top rows not black) and the number of whole frames shown in each second
// after it. At the end it reads the process's peak resident memory and stops it with SIGTERM.
// It is meant for the star sky, whose every frame is presented whole.
// Usage: mirte-x11-watch SECONDS COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The peak resident set (VmHWM) of a process, in KiB; -1 when it cannot be read.
long peak_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// True when some pixel of the window's top rows is not black.
bool shows_stars(Display* display, Window window, int width) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), 8, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y)
    for (int x = 0; x < image->width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirte-x11-watch SECONDS COMMAND [ARG...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  if (seconds < 1) {
    std::fprintf(stderr, "x11-watch: SECONDS must be at least 1\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11-watch: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "x11-watch: the server has no DAMAGE extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int screen_w = DisplayWidth(display, DefaultScreen(display));
  const int screen_h = DisplayHeight(display, DefaultScreen(display));
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("x11-watch: exec");
    _exit(127);
  }

  Window saver = 0;
  double first_frame_ms = -1;
  Clock::time_point counting_from;
  std::vector<int> per_second;
  const int fd = ConnectionNumber(display);
  bool ended = false;
  while (!ended) {
    if (first_frame_ms >= 0 && ms_since(counting_from) >= seconds * 1000) break;
    if (first_frame_ms < 0 && ms_since(start) > 60000) {
      std::fprintf(stderr, "x11-watch: no frame with stars within 60 s\n");
      break;
    }
    if (!XPending(display)) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 100);
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "x11-watch: the command ended early\n");
        return 1;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && !saver && event.xcreatewindow.parent == root &&
        event.xcreatewindow.width == screen_w && event.xcreatewindow.height == screen_h) {
      saver = event.xcreatewindow.window;
      XDamageCreate(display, saver, XDamageReportRawRectangles);
      XSync(display, False);
    } else if (event.type == damage_event + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      const bool whole = damage.area.x == 0 && damage.area.y == 0 && damage.area.width == screen_w &&
                         damage.area.height == screen_h;
      if (!whole) continue;
      if (first_frame_ms < 0) {
        // Mapping paints the black background; the first frame is the first that shows stars.
        if (shows_stars(display, saver, screen_w)) {
          first_frame_ms = ms_since(start);
          counting_from = Clock::now();
        }
        continue;
      }
      const auto second = static_cast<std::size_t>(ms_since(counting_from) / 1000);
      if (second >= per_second.size()) per_second.resize(second + 1, 0);
      ++per_second[second];
    }
  }

  const long peak = peak_kib(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  XCloseDisplay(display);
  if (first_frame_ms < 0) return 1;

  per_second.resize(static_cast<std::size_t>(seconds), 0);
  std::vector<int> sorted = per_second;
  std::sort(sorted.begin(), sorted.end());
  std::printf("first_frame_ms %.1f\n", first_frame_ms);
  std::printf("frames_per_second median %d min %d max %d over %zu s\n", sorted[sorted.size() / 2],
              sorted.front(), sorted.back(), sorted.size());
  std::printf("peak_mib %.1f\n", static_cast<double>(peak) / 1024);
  return 0;
}
