// A stand-in for a saver host in end-to-end tests: a top-level window of the given size (and border
// width) whose id it prints, kept until the process is killed. Usage: mirte_x11_host W H [BORDER]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const unsigned width = static_cast<unsigned>(std::atoi(argv[1]));
  const unsigned height = static_cast<unsigned>(std::atoi(argv[2]));
  const unsigned border = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 0;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 30, width, height,
                                            border, WhitePixel(display, screen), 0x336699);
  char name[] = "host", klass[] = "MirteHost";
  XClassHint hint{name, klass};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, "mirte test host");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      std::printf("0x%lx\n", window);
      std::fflush(stdout);
    }
  }
}
