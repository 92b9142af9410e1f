/*
 * Shows an error message in a window of its own and blocks in a private event loop until it is
 * dismissed. The entry function opens a font, cuts the message to what the screen can hold,
 * derives the window's size from the result, and only then creates the window and its drawing
 * resources. One Box record carries all of this to the helpers: the measuring ones need its font,
 * the drawing ones also its window and XftDraw. Painting keeps no picture; it redraws everything
 * from the record whenever the server reports an exposure.
 */
#include "platform/x11/dialog/error_box.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/shown_text.h"

namespace mirte::x11 {
namespace {

// Used around the icon, the text and the button alike, so the size sums in show_error_box and the
// positions in paint and button_y must change together.
constexpr int kMargin = 16;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 88, kButtonHeight = 26;
// A Japanese face first: Xft has no glyph fallback of its own.
constexpr const char* kFonts[] = {"VL PGothic:pixelsize=13", "VL Gothic:pixelsize=13", "sans:pixelsize=13"};

// Everything one box needs while it is open.
struct Box {
  Display* display = nullptr;
  int screen = 0;
  // Zero before creation and again once the server reports the window destroyed, which tells the
  // cleanup whether there is still one to destroy.
  Window window = 0;
  XftFont* font = nullptr;
  XftDraw* draw = nullptr;
  XftColor text_colour{};
  std::vector<std::string> lines;
  // text_width is the widest line after cutting; line_height includes 4 pixels of spacing.
  int width = 0, height = 0, line_height = 0, text_width = 0;
  // True between a primary press on the button and the next release.
  bool pressed = false;

  int button_x() const { return (width - kButtonWidth) / 2; }
  int button_y() const { return height - kMargin - kButtonHeight; }
  // The right and bottom edges are exclusive: in a box 120 wide the button starts at 16 and takes
  // x from 16 to 103.
  bool on_button(int x, int y) const {
    return x >= button_x() && x < button_x() + kButtonWidth && y >= button_y() &&
           y < button_y() + kButtonHeight;
  }
};

// X colour channels have 16 bits. Multiplying by 257 repeats the byte, so 0xE0 becomes 0xE0E0 and
// 0xFF becomes the full 0xFFFF.
unsigned long colour(Box& box, unsigned r, unsigned g, unsigned b) {
  XColor c{};
  c.red = static_cast<unsigned short>(r * 257);
  c.green = static_cast<unsigned short>(g * 257);
  c.blue = static_cast<unsigned short>(b * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(box.display, DefaultColormap(box.display, box.screen), &c);
  return c.pixel;
}

void draw_text(Box& box, const std::string& text, int x, int baseline) {
  XftDrawStringUtf8(box.draw, &box.text_colour, box.font, x, baseline,
                    reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
}

int text_width(Box& box, const std::string& text) {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(box.display, box.font, reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &extents);
  // The advance, not the inked width, so spaces at the end count too.
  return extents.xOff;
}

// The line cut at a character boundary, with the mark, to at most `available` pixels.
std::string fit_line(Box& box, const std::string& line, int available) {
  if (text_width(box, line) <= available) return line;
  std::vector<std::size_t> boundaries;  // where characters start (the text is UTF-8 from shown_lines)
  for (std::size_t i = 0; i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) boundaries.push_back(i);
  // The longest prefix that fits with the mark, found by halving: widths grow with the prefix.
  std::size_t fits = 0, wider = boundaries.size();
  // The prefix ending at boundary `wider` is known to be too wide, or is the whole line; `fits` is
  // the longest known to fit, or 0. With 8 characters of which 5 fit, the middles tried are 4, 6
  // and 5, ending at fits = 5.
  while (wider - fits > 1) {
    const std::size_t middle = (fits + wider) / 2;
    if (text_width(box, line.substr(0, boundaries[middle]) + std::string(kCutMark)) <= available) {
      fits = middle;
    } else {
      wider = middle;
    }
  }
  // With fits still 0 the result is the mark alone, even if that is wider than `available`.
  return line.substr(0, boundaries[fits]) + std::string(kCutMark);
}

// The stop icon: a red disc with a white cross.
void draw_stop_icon(Box& box, GC gc, int x, int y) {
  XSetForeground(box.display, gc, colour(box, 0xE0, 0x20, 0x20));
  // Arc angles are in 64ths of a degree, so this is the full circle.
  XFillArc(box.display, box.window, gc, x, y, kIcon, kIcon, 0, 360 * 64);
  XSetForeground(box.display, gc, colour(box, 0xFF, 0xFF, 0xFF));
  XSetLineAttributes(box.display, gc, 4, LineSolid, CapRound, JoinRound);
  const int a = 10, b = kIcon - 10;
  XDrawLine(box.display, box.window, gc, x + a, y + a, x + b, y + b);
  XDrawLine(box.display, box.window, gc, x + b, y + a, x + a, y + b);
  // The same GC draws the button's outline next, which would otherwise come out 4 pixels thick.
  XSetLineAttributes(box.display, gc, 1, LineSolid, CapButt, JoinMiter);
}

void paint(Box& box, GC gc) {
  XSetForeground(box.display, gc, colour(box, 0xF0, 0xF0, 0xF0));
  XFillRectangle(box.display, box.window, gc, 0, 0, static_cast<unsigned>(box.width),
                 static_cast<unsigned>(box.height));
  draw_stop_icon(box, gc, kMargin, kMargin);
  const int text_x = kMargin + kIcon + kMargin;
  // Xft places text by its baseline; adding the ascent puts the top of the first line level with
  // the icon.
  int baseline = kMargin + box.font->ascent;
  for (const std::string& line : box.lines) {
    draw_text(box, line, text_x, baseline);
    baseline += box.line_height;
  }
  // The OK button.
  const int bx = box.button_x(), by = box.button_y();
  XSetForeground(box.display, gc, colour(box, 0xE1, 0xE1, 0xE1));
  XFillRectangle(box.display, box.window, gc, bx, by, kButtonWidth, kButtonHeight);
  XSetForeground(box.display, gc, colour(box, 0x00, 0x78, 0xD7));
  // XDrawRectangle covers one pixel more than the size given, so the 1 taken off keeps the outline
  // inside the filled button.
  XDrawRectangle(box.display, box.window, gc, bx, by, kButtonWidth - 1, kButtonHeight - 1);
  const std::string ok = "OK";
  // Centres ascent plus descent: with 11 and 3 the baseline is (26 + 11 - 3) / 2 = 17 below the
  // button's top, leaving 6 pixels above and below.
  draw_text(box, ok, bx + (kButtonWidth - text_width(box, ok)) / 2,
            by + (kButtonHeight + box.font->ascent - box.font->descent) / 2);
  XFlush(box.display);
}

void set_title(Box& box, std::string_view title) {
  const std::string t(title);
  // WM_NAME in the locale-independent UTF-8 form, and _NET_WM_NAME for current window managers.
  char* name = const_cast<char*>(t.c_str());
  Xutf8SetWMProperties(box.display, box.window, name, name, nullptr, 0, nullptr, nullptr, nullptr);
  const Atom utf8 = XInternAtom(box.display, "UTF8_STRING", False);
  XChangeProperty(box.display, box.window, XInternAtom(box.display, "_NET_WM_NAME", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(t.data()),
                  static_cast<int>(t.size()));
  std::string instance = "mirte", klass = "MirteError";
  XClassHint hint{instance.data(), klass.data()};
  XSetClassHint(box.display, box.window, &hint);
  const Atom type = XInternAtom(box.display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(box.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // Xlib reads format 32 data as an array of longs, whatever their size, and an Atom has that
  // width.
  XChangeProperty(box.display, box.window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
}

}  // namespace

void show_error_box(Display* display, std::string_view title, std::string_view text) {
  Box box;
  box.display = display;
  box.screen = DefaultScreen(display);
  for (const char* name : kFonts) {
    if ((box.font = XftFontOpenName(display, box.screen, name))) break;
  }
  if (!box.font) {
    // Without any font the user still learns what happened.
    std::fprintf(stderr, "%s\n", error_line(title, text).c_str());
    return;
  }
  // However long the text, the box stays on the screen: lines are cut to its width, and lines that
  // would not fit its height are left out, the last one shown being the mark.
  const int screen_width = DisplayWidth(display, box.screen);
  const int screen_height = DisplayHeight(display, box.screen);
  const int chrome_width = kMargin + kIcon + kMargin + kMargin;
  const int chrome_height = kMargin + kMargin + kButtonHeight + kMargin;
  box.line_height = box.font->ascent + box.font->descent + 4;
  box.lines = shown_lines(text);
  // At least one line is kept, so back() below has an element. On a screen 1080 high with lines of
  // 18, (1080 - 74) / 18 gives 55.
  const auto fitting_lines =
      static_cast<std::size_t>(std::max(1, (screen_height - chrome_height) / box.line_height));
  if (box.lines.size() > fitting_lines) {
    box.lines.resize(fitting_lines);
    box.lines.back() = kCutMark;
  }
  const int available = std::max(1, screen_width - chrome_width);
  for (std::string& line : box.lines) {
    line = fit_line(box, line, available);
    box.text_width = std::max(box.text_width, text_width(box, line));
  }
  // Never narrower than the button with its margins, 120 pixels: text 20 wide would give only 100.
  box.width = std::min(std::max(chrome_width + box.text_width, 2 * kMargin + kButtonWidth), screen_width);
  const int text_height = static_cast<int>(box.lines.size()) * box.line_height;
  // A single line of 18 is lower than the icon, so the icon's 32 counts and the height is 74 + 32
  // = 106.
  box.height = std::min(chrome_height + std::max(kIcon, text_height), screen_height);

  const int x = (screen_width - box.width) / 2;
  const int y = (screen_height - box.height) / 2;
  box.window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(box.width),
                          static_cast<unsigned>(box.height), 0, 0, WhitePixel(display, box.screen));
  // The title, type and size hints are set before the window is mapped, since window managers read
  // them at that moment.
  set_title(box, title);
  XSizeHints size{};
  size.flags = PPosition | PMinSize | PMaxSize;
  size.x = x;
  size.y = y;
  // Equal minimum and maximum sizes ask for a window that cannot be resized, as the layout is
  // computed only once.
  size.min_width = size.max_width = box.width;
  size.min_height = size.max_height = box.height;
  XSetWMNormalHints(display, box.window, &size);
  // Without this protocol a window manager may close the box by cutting the whole X connection.
  Atom wm_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, box.window, &wm_delete, 1);
  // Selected before mapping, or the first MapNotify and Expose could be missed.
  XSelectInput(display, box.window,
               ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  box.draw = XftDrawCreate(display, box.window, DefaultVisual(display, box.screen),
                           DefaultColormap(display, box.screen));
  XRenderColor black{0, 0, 0, 0xFFFF};
  XftColorAllocValue(display, DefaultVisual(display, box.screen), DefaultColormap(display, box.screen),
                     &black, &box.text_colour);
  GC gc = XCreateGC(display, box.window, 0, nullptr);
  XMapRaised(display, box.window);

  bool open = true;
  while (open) {
    XEvent event;
    XNextEvent(display, &event);
    // Events for the display's other windows are taken off the queue and dropped while the box is
    // open.
    if (event.xany.window != box.window) continue;
    switch (event.type) {
      case MapNotify:
        // Waits for MapNotify because focusing a window that is not viewable is a BadMatch error.
        XSetInputFocus(display, box.window, RevertToParent, CurrentTime);
        break;
      case Expose:
        // The count is how many Expose events still follow; one full repaint at the last covers
        // them all.
        if (event.xexpose.count == 0) paint(box, gc);
        break;
      case KeyPress: {
        // Index 0 is the unshifted symbol, so Shift or Caps Lock makes no difference.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) open = false;
        break;
      }
      case ButtonPress:
        // A press elsewhere or with another button clears the flag; dragging off the button before
        // releasing also leaves the box open.
        box.pressed = event.xbutton.button == Button1 && box.on_button(event.xbutton.x, event.xbutton.y);
        break;
      case ButtonRelease:
        if (box.pressed && box.on_button(event.xbutton.x, event.xbutton.y)) open = false;
        box.pressed = false;
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == wm_delete) open = false;
        break;
      case DestroyNotify:
        open = false;
        // The window is already gone, so the cleanup must not destroy it again.
        box.window = 0;
        break;
      default:
        break;
    }
  }
  XFreeGC(display, gc);
  XftColorFree(display, DefaultVisual(display, box.screen), DefaultColormap(display, box.screen),
               &box.text_colour);
  XftDrawDestroy(box.draw);
  XftFontClose(display, box.font);
  if (box.window) XDestroyWindow(display, box.window);
  // Waits until the server has handled the destruction; False leaves events still queued for the
  // caller.
  XSync(display, False);
}

}  // namespace mirte::x11
