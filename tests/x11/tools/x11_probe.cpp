// Drives the X11 platform directly, for end-to-end tests of the backend itself. It covers the screen
// (or the host window named the saver's way), shows a red frame, then a frame that is white
// everywhere except a green square while naming only that square as changed, and prints one line per
// event until a key, a button, a close request or the host's end. Where the server has MIT-SHM the red
// frame is presented while a second connection of its own holds the server, which then runs no request of
// the first: a present that waited for the server would never return ("presented while the server was
// held" says it did). (Without MIT-SHM the frame itself goes through the connection, which the server does
// not read while it is held.)
// With --scale S --expect FILE it shows a logical frame at scale S instead, enlarged into a full-size
// frame as the saver does, and writes the logical picture the screen must show to FILE (a PPM).
// With --first-picture S --expect FILE it shows a star sky scene's first frame at scale S and writes the
// first frame the scene composes, the picture the screen must show, to FILE.
// Usage: mirte_x11_probe [--root | --window-id ID] [--scale S | --first-picture S] [--expect FILE]
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/host_window.h"
#include "e2e/tools/first_picture.h"
#include "e2e/tools/probe_events.h"
#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "platform/x11/x11_platform.h"

namespace {

using namespace mirte;

// A red frame, then white everywhere but a green square, only the square named as changed.
void show_plain(x11::X11Platform& x, platform::WindowHandle window, const gfx::Rect& size) {
  platform::Surface* surface = x.surface(window, size.width(), size.height());
  probe::fill(surface->pixels(), size, 0xFF0000);
  Display* holder = XOpenDisplay(nullptr);
  if (holder && !XShmQueryExtension(holder)) {
    XCloseDisplay(holder);
    holder = nullptr;
  }
  if (holder) {
    XGrabServer(holder);
    XSync(holder, False);
  }
  surface->present({});
  if (holder) {
    std::printf("presented while the server was held\n");
    std::fflush(stdout);
    XUngrabServer(holder);
    XCloseDisplay(holder);
  }
  probe::fill(surface->pixels(), size, 0xFFFFFF);
  const gfx::Rect square{10, 10, 50, 50};
  probe::fill(surface->pixels(), square, 0x00FF00);
  surface->present(std::span(&square, 1));
  std::printf("ready %dx%d\n", size.width(), size.height());
}

// A frame that tells where every logical pixel went, enlarged into the full-size frame, then one whose
// white shows wherever a present sends more than its changed areas: a square inside, another cut by the
// window's right and bottom edges.
bool show_scaled(x11::X11Platform& x, platform::WindowHandle window, const gfx::Rect& size,
                 std::int32_t scale, const char* expect_path) {
  platform::Surface* surface = x.surface(window, size.width(), size.height());
  gfx::Bitmap logical(gfx::logical_length(size.width(), scale), gfx::logical_length(size.height(), scale));
  for (std::int32_t y = 0; y < logical.height(); ++y)
    for (std::int32_t x0 = 0; x0 < logical.width(); ++x0)
      logical.at(x0, y) = gfx::rgb(static_cast<std::uint8_t>(x0), static_cast<std::uint8_t>(y), 0x80);
  gfx::enlarge(logical, logical.bounds(), surface->pixels(), scale);
  surface->present({});
  gfx::Bitmap expected = gfx::Bitmap::copy_of(logical);
  const gfx::Rect changed[] = {
      {5, 5, 20, 17}, {logical.width() - 7, logical.height() - 5, logical.width(), logical.height()}};
  const gfx::Pixel colours[] = {0x00FF00, 0x0000FF};
  gfx::fill(logical, logical.bounds(), 0xFFFFFF);
  for (int i = 0; i < 2; ++i) {
    gfx::fill(logical, changed[i], colours[i]);
    gfx::fill(expected, changed[i], colours[i]);
  }
  gfx::enlarge(logical, logical.bounds(), surface->pixels(), scale);
  std::vector<gfx::Rect> areas;
  for (const gfx::Rect& r : changed) areas.push_back(gfx::scale_rect(r, scale));
  surface->present(areas);
  if (!probe::write_ppm(expected, expect_path)) return false;
  std::printf("ready %dx%d scale=%d\n", size.width(), size.height(), scale);
  return true;
}

// A star sky's first frame, and the first frame a scene of the same seed composes written to
// `expect_path` (a PPM).
bool show_first_picture(x11::X11Platform& x, platform::WindowHandle window, const gfx::Rect& size,
                        std::int32_t scale, const char* expect_path) {
  const gfx::Bitmap expected =
      probe::show_first_frame(*x.surface(window, size.width(), size.height()), size, scale);
  // The grab that follows a first frame waits for the server's answer, so the frame has been carried out
  // when "ready" is printed.
  x.dispatch_events();
  if (!probe::write_ppm(expected, expect_path)) return false;
  std::printf("ready %dx%d first_picture scale=%d\n", size.width(), size.height(), scale);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  std::int32_t scale = 1;
  std::string expect_path;
  bool first_picture = false;
  if (arguments.size() >= 5 &&
      (arguments[arguments.size() - 4] == "--scale" ||
       arguments[arguments.size() - 4] == "--first-picture") &&
      arguments[arguments.size() - 2] == "--expect") {
    first_picture = arguments[arguments.size() - 4] == "--first-picture";
    scale = std::atoi(arguments[arguments.size() - 3].c_str());
    expect_path = arguments.back();
    arguments.resize(arguments.size() - 4);
    if (scale < (first_picture ? 1 : 2) || scale > gfx::kMaxScale) return 2;
  }
  std::string usage_error;
  const auto where = app::host_window(arguments, usage_error);
  if (!where) return 2;
  platform::PlatformError error;
  auto x = x11::X11Platform::open(error);
  if (!x) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  probe::EventPrinter printer;
  const auto window =
      x->create_window({"TSCRForm", "SCRForm", where->placement, where->host}, &printer, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  x->show_cursor(false);
  x->show_window(*window, true);
  const gfx::Rect size = x->client_rect(*window);
  if (first_picture) {
    if (!show_first_picture(*x, *window, size, scale, expect_path.c_str())) return 1;
  } else if (!expect_path.empty()) {
    if (!show_scaled(*x, *window, size, scale, expect_path.c_str())) return 1;
  } else {
    show_plain(*x, *window, size);
  }
  std::fflush(stdout);
  while (!printer.done) {
    x->wait_for_event(1000);
    x->dispatch_events();
  }
  x->show_cursor(true);
  x->destroy_window(*window);
  return 0;
}
