// Error traps on a real server: an error belongs to the innermost trap standing when its request was made
// (not to one begun later, nor to one that ended before), and the errors of requests made after a trap's
// last check are dropped, whenever they reach the program. Each case makes a request that fails
// (XMapWindow of a window that does not exist: BadWindow, with no reply, so the error comes when the program
// next waits for the server) and prints what the trap and the handler outside every trap saw. Prints "ok"
// when every case saw what it should, else one line per wrong case.
#include <X11/Xlib.h>

#include <cstdio>
#include <functional>

#include "platform/x11/connection.h"

namespace {

using mirte::x11::ErrorTrap;

int outside = 0;  // errors the handler outside every trap saw
int count_outside(Display*, XErrorEvent*) {
  ++outside;
  return 0;
}

constexpr Window kMissing = 0x7fffff;  // no client's window

struct Case {
  const char* name;
  // Returns the code the trap under test reported; expected: that code and how many reached the handler.
  std::function<int(Display*)> run;
  int code, outside;
};

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("no display\n");
    return 1;
  }
  XSetErrorHandler(&count_outside);
  const Case cases[] = {
      {"inside, before the check",
       [](Display* d) {
         ErrorTrap trap(d);
         XMapWindow(d, kMissing);
         return trap.check();
       },
       BadWindow, 0},
      {"made before the trap, not yet answered",
       [](Display* d) {
         XMapWindow(d, kMissing);
         ErrorTrap trap(d);
         XNoOp(d);
         return trap.check();
       },
       0, 1},
      {"under the outer trap, answered under the inner one",
       [](Display* d) {
         ErrorTrap outer(d);
         XMapWindow(d, kMissing);
         int inner_code = 0;
         {
           ErrorTrap inner(d);
           XNoOp(d);
           inner_code = inner.check();
         }
         return inner_code == 0 ? outer.check() : -1;
       },
       BadWindow, 0},
      {"under the inner trap",
       [](Display* d) {
         ErrorTrap outer(d);
         int inner_code = 0;
         {
           ErrorTrap inner(d);
           XMapWindow(d, kMissing);
           inner_code = inner.check();
         }
         return outer.check() == 0 ? inner_code : -1;
       },
       BadWindow, 0},
      {"after the last check, answered after the trap",
       [](Display* d) {
         int code = 0;
         {
           ErrorTrap trap(d);
           XNoOp(d);
           code = trap.check();
           XMapWindow(d, kMissing);
         }
         XSync(d, False);
         return code;
       },
       0, 0},
      {"after the last check, answered under a later trap",
       [](Display* d) {
         {
           ErrorTrap trap(d);
           XNoOp(d);
           trap.check();
           XMapWindow(d, kMissing);
         }
         ErrorTrap later(d);
         XNoOp(d);
         return later.check();
       },
       0, 0},
      {"after every trap ended",
       [](Display* d) {
         { ErrorTrap trap(d); }
         XMapWindow(d, kMissing);
         XSync(d, False);
         return 0;
       },
       0, 1},
  };
  bool all = true;
  for (const Case& c : cases) {
    XSync(display, False);
    outside = 0;
    const int code = c.run(display);
    XSync(display, False);
    if (code != c.code || outside != c.outside) {
      std::printf("%s: trap code %d (expected %d), %d outside (expected %d)\n", c.name, code, c.code, outside,
                  c.outside);
      all = false;
    }
  }
  XCloseDisplay(display);
  if (all) std::printf("ok\n");
  return all ? 0 : 1;
}
