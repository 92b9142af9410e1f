// A stand-in for a saver host, or a window manager's frame, in end-to-end tests. It prints the id of
// its top-level window once mapped and keeps it until the process is killed.
//   mirte_x11_host W H [BORDER]   a top-level window of W x H with that border width
//   mirte_x11_host --framed CLASS a frame without a class holding a managed client (WM_STATE) of CLASS
//   mirte_x11_host --child CLASS  a top-level client holding an inner window of CLASS
// With MIRTE_HOST_SCREENSHOT=RRGGBB in the environment the window also carries a screenshot, as saver
// hosts leave one for their hacks: a screen-sized pixmap of that colour named by _SCREENSAVER_SCREENSHOT.
// With MIRTE_HOST_DECOYS=N it first makes N other top-level windows, as a desktop has them, none of them
// of a class the saver looks for: windows of class "Decoy", frames holding a managed "Decoy" client two
// frames deep, and frames without any client.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void set_class(Display* display, Window window, const char* class_name) {
  char name[] = "host";
  XClassHint hint{name, const_cast<char*>(class_name)};
  XSetClassHint(display, window, &hint);
}

// A managed client, as a window manager marks it: WM_STATE (NormalState, no icon).
void set_managed(Display* display, Window window) {
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  const long state[2] = {NormalState, 0};
  XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state), 2);
}

void make_decoys(Display* display, Window root, int count) {
  for (int i = 0; i < count; ++i) {
    const Window top = XCreateSimpleWindow(display, root, 5 * i, 5, 40, 30, 0, 0, 0x202020);
    switch (i % 3) {
      case 0:
        set_class(display, top, "Decoy");
        break;
      case 1: {
        const Window inner_frame = XCreateSimpleWindow(display, top, 0, 0, 40, 30, 0, 0, 0);
        const Window client = XCreateSimpleWindow(display, inner_frame, 0, 0, 40, 30, 0, 0, 0);
        set_class(display, client, "Decoy");
        set_managed(display, client);
        break;
      }
      default:
        XCreateSimpleWindow(display, top, 0, 0, 40, 30, 0, 0, 0);
        break;
    }
    // Mapped or not, as a desktop's are: the lookup takes both.
    if (i % 2 == 0) {
      XMapSubwindows(display, top);
      XMapWindow(display, top);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window root = DefaultRootWindow(display);
  if (const char* decoys = std::getenv("MIRTE_HOST_DECOYS")) make_decoys(display, root, std::atoi(decoys));
  Window top = 0;
  if (std::strcmp(argv[1], "--framed") == 0 || std::strcmp(argv[1], "--child") == 0) {
    const bool framed = argv[1][2] == 'f';
    top = XCreateSimpleWindow(display, root, 10, 10, 200, 150, 0, 0, 0x808080);
    const Window inner = XCreateSimpleWindow(display, top, 0, 20, 200, 130, 0, 0, 0x404040);
    set_class(display, inner, argv[2]);
    if (framed) {
      set_managed(display, inner);
    } else {
      set_class(display, top, "MirteHost");
    }
    XMapWindow(display, inner);
  } else {
    const unsigned width = static_cast<unsigned>(std::atoi(argv[1]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[2]));
    const unsigned border = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 0;
    top = XCreateSimpleWindow(display, root, 20, 30, width, height, border, WhitePixel(display, screen),
                              0x336699);
    set_class(display, top, "MirteHost");
  }
  if (const char* colour = std::getenv("MIRTE_HOST_SCREENSHOT")) {
    const unsigned w = static_cast<unsigned>(DisplayWidth(display, screen));
    const unsigned h = static_cast<unsigned>(DisplayHeight(display, screen));
    const Pixmap shot =
        XCreatePixmap(display, root, w, h, static_cast<unsigned>(DefaultDepth(display, screen)));
    const GC gc = XCreateGC(display, shot, 0, nullptr);
    XSetForeground(display, gc, std::strtoul(colour, nullptr, 16));
    XFillRectangle(display, shot, gc, 0, 0, w, h);
    XFreeGC(display, gc);
    const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
    XChangeProperty(display, top, property, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&shot), 1);
  }
  XStoreName(display, top, "mirte test host");
  XSelectInput(display, top, StructureNotifyMask);
  XMapWindow(display, top);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.window == top) {
      std::printf("0x%lx\n", top);
      std::fflush(stdout);
    }
  }
}
