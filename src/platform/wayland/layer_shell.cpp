/*
 * Describes the layer shell protocol to libwayland in hand-written tables and sends its requests
 * through the library's generic marshalling call. A request's opcode is its row in the table, and
 * the row's signature tells libwayland how to read the arguments that follow, so tables, opcodes
 * and wrappers must change together. get_layer_surface makes the proxy that the listener and the
 * other surface requests then work on.
 */
#include "platform/wayland/layer_shell.h"

#include "xdg-shell-client-protocol.h"

namespace mirte::wayland::layer_shell {
namespace {

// The argument types of every message, as libwayland reads them: objects' and new objects' interfaces,
// null for plain values.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};
// One entry for each argument of "no?ous": the new layer surface, the surface, the output that may
// be null, then two plain values.
const wl_interface* kGetLayerSurfaceTypes[] = {&kSurfaceInterface, &wl_surface_interface,
                                               &wl_output_interface, nullptr, nullptr};
const wl_interface* kGetPopupTypes[] = {&xdg_popup_interface};

// In the order that gives their opcodes.
enum ShellRequest : std::uint32_t { kGetLayerSurface = 0 };
const wl_message kShellRequests[] = {{"get_layer_surface", "no?ous", kGetLayerSurfaceTypes}};

// The gaps at 3 and 5 are set_margin and get_popup: never sent here, but their rows keep
// ack_configure at 6 and destroy at 7.
enum SurfaceRequest : std::uint32_t {
  kSetSize = 0,
  kSetAnchor = 1,
  kSetExclusiveZone = 2,
  kSetKeyboardInteractivity = 4,
  kAckConfigure = 6,
  kDestroy = 7,
};
const wl_message kSurfaceRequests[] = {
    {"set_size", "uu", kNoTypes},
    {"set_anchor", "u", kNoTypes},
    {"set_exclusive_zone", "i", kNoTypes},
    {"set_margin", "iiii", kNoTypes},
    {"set_keyboard_interactivity", "u", kNoTypes},
    {"get_popup", "o", kGetPopupTypes},
    {"ack_configure", "u", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kSurfaceEvents[] = {
    {"configure", "uuu", kNoTypes},
    {"closed", "", kNoTypes},
};

// The arguments travel as C varargs, unconverted, so each must already have the 32-bit type its
// signature letter names.
void marshal(wl_proxy* proxy, std::uint32_t opcode, auto... arguments) {
  wl_proxy_marshal_flags(proxy, opcode, nullptr, wl_proxy_get_version(proxy), 0, arguments...);
}

}  // namespace

const wl_interface kShellInterface = {"zwlr_layer_shell_v1", 1, 1, kShellRequests, 0, nullptr};
const wl_interface kSurfaceInterface = {"zwlr_layer_surface_v1", 1, 8, kSurfaceRequests, 2, kSurfaceEvents};

wl_proxy* get_layer_surface(wl_proxy* shell, wl_surface* surface, wl_output* output, std::uint32_t layer,
                            const char* name_space) {
  // The null before `surface` fills the new object's place in the signature; libwayland puts the
  // new proxy's id there.
  return wl_proxy_marshal_flags(shell, kGetLayerSurface, &kSurfaceInterface, wl_proxy_get_version(shell), 0,
                                nullptr, surface, output, layer, name_space);
}

void add_listener(wl_proxy* layer_surface, const Listener* listener, void* data) {
  // The listener is the table of the interface's events in their order, as libwayland calls them.
  wl_proxy_add_listener(layer_surface, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(listener)),
                        data);
}

void set_size(wl_proxy* layer_surface, std::uint32_t width, std::uint32_t height) {
  marshal(layer_surface, kSetSize, width, height);
}

void set_anchor(wl_proxy* layer_surface, std::uint32_t edges) {
  marshal(layer_surface, kSetAnchor, edges);
}

void set_exclusive_zone(wl_proxy* layer_surface, std::int32_t zone) {
  marshal(layer_surface, kSetExclusiveZone, zone);
}

void set_keyboard_interactivity(wl_proxy* layer_surface, std::uint32_t interactivity) {
  marshal(layer_surface, kSetKeyboardInteractivity, interactivity);
}

void ack_configure(wl_proxy* layer_surface, std::uint32_t serial) {
  marshal(layer_surface, kAckConfigure, serial);
}

// The flag frees the proxy in the same call that sends the request, so the pointer is dead
// afterwards.
void destroy_layer_surface(wl_proxy* layer_surface) {
  wl_proxy_marshal_flags(layer_surface, kDestroy, nullptr, wl_proxy_get_version(layer_surface),
                         WL_MARSHAL_FLAG_DESTROY);
}

// The shell's table has no destroy request, so only the client's proxy goes and the compositor is
// told nothing.
void destroy_shell(wl_proxy* shell) {
  wl_proxy_destroy(shell);
}

}  // namespace mirte::wayland::layer_shell
