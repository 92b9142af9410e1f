// Counts the frames a full-screen saver presents, for end-to-end cases whose steps depend on how many
// ticks have passed. Start it before the saver: it prints "ready" once it watches, then "frame N" as each
// frame drawn while a window covering the screen is mapped begins to reach the screen.
// It watches the root window, whose damage takes in what is drawn in every window on it, so even a frame
// drawn the moment the window maps is seen. A saver sends each frame's areas at once and then waits out
// its tick, so damage the server stamps within a few milliseconds of the damage before it is the same
// frame. Frames closer together than that count as one, so with short ticks the count can fall behind;
// a frame drawn in one request (the star sky's) is never counted twice.
// The background the server paints when the window maps is no frame and is left out.
// Usage: mirte_x11_frames
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <cstdio>

namespace {

// A window may be gone by the time it is asked about; that is no reason to stop counting.
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}

// Damage stamped at most this long after the damage before it belongs to the same frame.
constexpr std::uint32_t kSameFrameMs = 5;

struct Watch {
  Display* display = nullptr;
  Window root = 0;
  int damage_event = 0;
  int screen_w = 0;
  int screen_h = 0;
  Window cover = 0;         // the mapped window that covers the screen, if any
  bool map_painted = true;  // its background, painted when it mapped, has been seen
  bool any_frame = false;
  std::uint32_t last_damage_ms = 0;  // the server's stamp on the latest damage of a frame
};

bool covers_screen(const Watch& watch, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(watch.display, window, &attributes) && attributes.x == 0 && attributes.y == 0 &&
         attributes.width == watch.screen_w && attributes.height == watch.screen_h;
}

// Handles one event; returns true when it is damage that begins a new frame.
bool begins_frame(Watch& watch, const XEvent& event) {
  if (event.type == ConfigureNotify && event.xconfigure.window == watch.root) {
    watch.screen_w = event.xconfigure.width;
    watch.screen_h = event.xconfigure.height;
  } else if (event.type == MapNotify && event.xmap.event == watch.root) {
    if (covers_screen(watch, event.xmap.window)) {
      // The server sends MapNotify before it paints the newly shown window's background.
      watch.cover = event.xmap.window;
      watch.map_painted = false;
    }
  } else if ((event.type == UnmapNotify && event.xunmap.window == watch.cover) ||
             (event.type == DestroyNotify && event.xdestroywindow.window == watch.cover)) {
    watch.cover = 0;
  } else if (event.type == watch.damage_event + XDamageNotify && watch.cover) {
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    const XRectangle& r = damage.area;
    if (!watch.map_painted) {
      watch.map_painted = r.x == 0 && r.y == 0 && r.width == watch.screen_w && r.height == watch.screen_h;
      if (watch.map_painted) return false;
    }
    const auto stamp = static_cast<std::uint32_t>(damage.timestamp);
    const bool begins = !watch.any_frame || stamp - watch.last_damage_ms > kSameFrameMs;
    watch.any_frame = true;
    watch.last_damage_ms = stamp;
    return begins;
  }
  return false;
}

}  // namespace

int main() {
  Watch watch;
  watch.display = XOpenDisplay(nullptr);
  if (!watch.display) {
    std::fprintf(stderr, "x11-frames: no display\n");
    return 1;
  }
  int damage_error = 0;
  if (!XDamageQueryExtension(watch.display, &watch.damage_event, &damage_error)) {
    std::fprintf(stderr, "x11-frames: the server has no DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(ignore_error);
  watch.root = DefaultRootWindow(watch.display);
  watch.screen_w = DisplayWidth(watch.display, DefaultScreen(watch.display));
  watch.screen_h = DisplayHeight(watch.display, DefaultScreen(watch.display));
  XSelectInput(watch.display, watch.root, SubstructureNotifyMask | StructureNotifyMask);
  XDamageCreate(watch.display, watch.root, XDamageReportRawRectangles);
  XSync(watch.display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  long frames = 0;
  for (XEvent event;;) {
    XNextEvent(watch.display, &event);
    if (!begins_frame(watch, event)) continue;
    std::printf("frame %ld\n", ++frames);
    std::fflush(stdout);
  }
}
