#include "platform/x11/window_lookup.h"

#include <X11/Xatom.h>

#include <vector>

#include "platform/x11/connection.h"

namespace mirte::x11 {
namespace {

std::vector<Window> children_of(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

bool has_property(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                        &format, &items, &after, &data);
  if (data) XFree(data);
  return status == Success && type != None;
}

bool class_is(Display* display, Window window, std::string_view class_name) {
  const auto found = window_class(display, window);
  return found && *found == class_name;
}

// Looks inside a window-manager frame for a managed client (one with WM_STATE) of the class. Frames
// nest a few levels at most; a window that is itself a client ends the descent, so windows inside a
// client (a preview inside its host, say) are never taken for top-level ones.
bool client_in_frame(Display* display, Window frame, Atom wm_state, std::string_view class_name, int depth) {
  for (Window child : children_of(display, frame)) {
    if (has_property(display, child, wm_state)) {
      if (class_is(display, child, class_name)) return true;
    } else if (depth > 0 && client_in_frame(display, child, wm_state, class_name, depth - 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool find_top_level_window(Display* display, std::string_view class_name, Atom wm_state) {
  // Windows may vanish while we walk the tree; their errors are expected and ignored.
  ErrorTrap trap(display);
  for (Window top : children_of(display, DefaultRootWindow(display))) {
    if (const auto top_class = window_class(display, top)) {  // read once: a round trip a window
      if (*top_class == class_name) return true;
    } else if (client_in_frame(display, top, wm_state, class_name, 2)) {
      return true;
    }
  }
  return false;
}

Window virtual_root(Display* display) {
  ErrorTrap trap(display);
  const Window root = DefaultRootWindow(display);
  // Interned here only: a name most servers never hear of is not made on every start.
  const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
  for (Window top : children_of(display, root)) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, top, vroot, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      Window found = 0;
      if (type == XA_WINDOW && format == 32 && items == 1) found = *reinterpret_cast<Window*>(data);
      XFree(data);
      if (found) return found;
    }
  }
  return root;
}

}  // namespace mirte::x11
