#include "platform/x11/extension_calls.h"

#include <dlfcn.h>

#include <optional>

namespace mirte::x11 {
namespace {

// One library's calls: `load` finds each by name; none of them unless all are there.
template <class Calls, class Load>
std::optional<Calls> load_calls(const char* library_name, Load load) {
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);  // kept for the process's life
  if (!library) return std::nullopt;
  Calls calls{};
  bool all = true;
  const auto find = [&](auto& call, const char* name) {
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
    all = all && call != nullptr;
  };
  load(calls, find);
  if (all) return calls;
  dlclose(library);
  return std::nullopt;
}

}  // namespace

const ShmCalls* shm_calls() {
  static const std::optional<ShmCalls> calls =
      load_calls<ShmCalls>("libXext.so.6", [](ShmCalls& c, auto find) {
        find(c.query_extension, "XShmQueryExtension");
        find(c.event_base, "XShmGetEventBase");
        find(c.create_image, "XShmCreateImage");
        find(c.attach, "XShmAttach");
        find(c.detach, "XShmDetach");
        find(c.put_image, "XShmPutImage");
      });
  return calls ? &*calls : nullptr;
}

const RenderCalls* render_calls() {
  static const std::optional<RenderCalls> calls =
      load_calls<RenderCalls>("libXrender.so.1", [](RenderCalls& c, auto find) {
        find(c.query_extension, "XRenderQueryExtension");
        find(c.query_version, "XRenderQueryVersion");
        find(c.query_filters, "XRenderQueryFilters");
        find(c.find_visual_format, "XRenderFindVisualFormat");
        find(c.create_picture, "XRenderCreatePicture");
        find(c.free_picture, "XRenderFreePicture");
        find(c.set_picture_transform, "XRenderSetPictureTransform");
        find(c.set_picture_filter, "XRenderSetPictureFilter");
        find(c.composite, "XRenderComposite");
      });
  return calls ? &*calls : nullptr;
}

const XcbCalls* xcb_calls() {
  static const std::optional<XcbCalls> calls = []() -> std::optional<XcbCalls> {
    // libX11-xcb names no library it needs: XCB's own calls come from libxcb, which Xlib has loaded.
    const auto connection = load_calls<decltype(XcbCalls::connection)>(
        "libX11-xcb.so.1", [](auto& call, auto find) { find(call, "XGetXCBConnection"); });
    if (!connection) return std::nullopt;
    auto calls = load_calls<XcbCalls>("libxcb.so.1", [](XcbCalls& c, auto find) {
      find(c.query_tree, "xcb_query_tree");
      find(c.query_tree_reply, "xcb_query_tree_reply");
      find(c.query_tree_children, "xcb_query_tree_children");
      find(c.query_tree_children_length, "xcb_query_tree_children_length");
      find(c.get_property, "xcb_get_property");
      find(c.get_property_reply, "xcb_get_property_reply");
      find(c.get_property_value, "xcb_get_property_value");
      find(c.get_property_value_length, "xcb_get_property_value_length");
    });
    if (calls) calls->connection = *connection;
    return calls;
  }();
  return calls ? &*calls : nullptr;
}

}  // namespace mirte::x11
