#include "platform/x11/window_lookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

// The lookup asks each level's questions together, through XCB on Xlib's connection: Xlib waits for every
// answer before the next question, a round trip a window, which on a desktop of a hundred windows and their
// frames is milliseconds of every start.
// A window manager puts a client inside a frame: a root's child without a class is looked into for a
// managed client (one with WM_STATE). Frames nest a few levels at most; a window that is itself a client
// ends the descent, so windows inside a client (a preview inside its host, say) are never taken for
// top-level ones.
class LevelLookup {
 public:
  explicit LevelLookup(Display* display) : m_connection(XGetXCBConnection(display)) {}

  bool find(const std::vector<Window>& top, std::string_view class_name, Atom wm_state) {
    // The root's children by their class; those without one are frames, looked into below.
    std::vector<xcb_get_property_cookie_t> classes;
    for (const Window window : top) classes.push_back(ask_class(window));
    bool found = false;
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < top.size(); ++i) {
      const std::optional<std::string> top_class = class_of(classes[i]);
      if (top_class)
        found = found || *top_class == class_name;
      else
        frames.push_back({top[i], 2});
    }
    // A frame's children: a managed client (WM_STATE) is compared and ends the descent; another window
    // is a frame in turn while the depth lasts. Every answer is read, found or not: XCB keeps those
    // nobody reads.
    while (!found && !frames.empty()) {
      std::vector<xcb_query_tree_cookie_t> trees;
      for (const Frame& frame : frames)
        trees.push_back(xcb_query_tree(m_connection, static_cast<xcb_window_t>(frame.window)));
      std::vector<Frame> children;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto tree = reply(xcb_query_tree_reply, trees[i]);
        if (!tree) continue;  // gone meanwhile
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        for (int k = 0; k < xcb_query_tree_children_length(tree.get()); ++k)
          children.push_back({windows[k], frames[i].depth});
      }
      std::vector<xcb_get_property_cookie_t> states, child_classes;
      for (const Frame& child : children) {
        states.push_back(xcb_get_property(m_connection, 0, static_cast<xcb_window_t>(child.window),
                                          static_cast<xcb_atom_t>(wm_state), XCB_GET_PROPERTY_TYPE_ANY, 0,
                                          0));
        child_classes.push_back(ask_class(child.window));
      }
      frames.clear();
      for (std::size_t i = 0; i < children.size(); ++i) {
        const bool managed = has_property(states[i]);
        const std::optional<std::string> child_class = class_of(child_classes[i]);
        if (managed)
          found = found || (child_class && *child_class == class_name);
        else if (children[i].depth > 0)
          frames.push_back({children[i].window, children[i].depth - 1});
      }
    }
    return found;
  }

 private:
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };
  struct Frame {
    Window window;
    int depth;  // how many levels below its children may still be frames
  };

  xcb_get_property_cookie_t ask_class(Window window) {
    // As Xlib's XGetClassHint asks: a string, of up to 8192 four-byte units.
    return xcb_get_property(m_connection, 0, static_cast<xcb_window_t>(window), XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 0, 8192);
  }
  // The class a WM_CLASS answer holds (its second string), read as XGetClassHint reads it: none unless
  // it is a string of bytes; empty where the instance's name has no end.
  std::optional<std::string> class_of(xcb_get_property_cookie_t cookie) {
    const auto property = reply(xcb_get_property_reply, cookie);
    if (!property || property->type != XCB_ATOM_STRING || property->format != 8) return std::nullopt;
    const char* value = static_cast<const char*>(xcb_get_property_value(property.get()));
    const char* end = value + xcb_get_property_value_length(property.get());
    const char* name_end = std::find(value, end, '\0');
    const char* class_start = name_end == end ? end : name_end + 1;
    return std::string(class_start, std::find(class_start, end, '\0'));
  }
  bool has_property(xcb_get_property_cookie_t cookie) {
    const auto property = reply(xcb_get_property_reply, cookie);
    return property && property->type != XCB_NONE;
  }
  // A request's answer, null where it failed (a window gone meanwhile); its error is dropped.
  template <class Reply, class Cookie>
  std::unique_ptr<Reply, Free> reply(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                                     Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<Reply, Free> answer(read(m_connection, cookie, &error));
    std::free(error);
    return answer;
  }

  xcb_connection_t* m_connection;
};

}  // namespace

bool find_top_level_window(Display* display, std::string_view class_name, Atom wm_state) {
  // Windows may vanish while we walk the tree; their errors are expected and ignored.
  ErrorTrap trap(display);
  return LevelLookup(display).find(children_of(display, DefaultRootWindow(display)), class_name, wm_state);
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
