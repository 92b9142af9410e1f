// The floor the saver's first picture is measured against (bench/first_picture.sh): the least an X11
// program can do to show a picture over the whole screen. It maps a black override-redirect window that
// covers the screen, puts one 64 x 64 image at its centre and stays until it is killed. Map and image
// go in one flush, with no round trip between them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first-floor-x11: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect, &attributes);
  XMapWindow(display, window);

  // A picture with no black pixel in it, so any part of it on screen tells it arrived.
  constexpr int kSide = 64;
  auto* pixels = static_cast<char*>(std::malloc(kSide * kSide * 4));
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                               ZPixmap, 0, pixels, kSide, kSide, 32, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      XPutPixel(image, x, y, 0x808080ul | static_cast<unsigned long>(x * 2) << 16 | static_cast<unsigned long>(y * 2));
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XPutImage(display, window, gc, image, 0, 0, (width - kSide) / 2, (height - kSide) / 2, kSide, kSide);
  XFlush(display);
  XDestroyImage(image);

  // Until killed; reading events keeps the connection served.
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
