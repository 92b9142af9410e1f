#pragma once

// The client side of wlroots' layer-shell protocol (zwlr_layer_shell_v1, version 1), the few requests and
// events the saver uses, written here from the protocol's published interface: no system package ships
// its XML. A layer surface sits in one of the compositor's layers above or below the windows, on one
// output, and takes no window's place.

#include <wayland-client.h>

#include <cstdint>

namespace mirte::wayland::layer_shell {

extern const wl_interface kShellInterface;    // zwlr_layer_shell_v1
extern const wl_interface kSurfaceInterface;  // zwlr_layer_surface_v1

// The layer above every window, full-screen ones included.
constexpr std::uint32_t kOverlayLayer = 3;
// Anchored to every edge, a surface of size 0 x 0 gets the whole output.
constexpr std::uint32_t kAllEdges = 1 | 2 | 4 | 8;
// Version 1's keyboard interactivity: true takes the keyboard while the surface shows.
constexpr std::uint32_t kKeyboardExclusive = 1;

// The events of a layer surface.
struct Listener {
  // The size the surface must take (0 leaves that side to the client); answered by ack_configure.
  void (*configure)(void* data, wl_proxy* surface, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height);
  // The compositor will not show the surface any more (its output went, say).
  void (*closed)(void* data, wl_proxy* surface);
};

// A layer surface of `surface` on `output` in `layer`; `name_space` says what it is to the compositor.
wl_proxy* get_layer_surface(wl_proxy* shell, wl_surface* surface, wl_output* output, std::uint32_t layer,
                            const char* name_space);
void add_listener(wl_proxy* layer_surface, const Listener* listener, void* data);
void set_size(wl_proxy* layer_surface, std::uint32_t width, std::uint32_t height);
void set_anchor(wl_proxy* layer_surface, std::uint32_t edges);
// -1: the surface covers the whole output, whatever other surfaces keep for themselves (a panel).
void set_exclusive_zone(wl_proxy* layer_surface, std::int32_t zone);
void set_keyboard_interactivity(wl_proxy* layer_surface, std::uint32_t interactivity);
void ack_configure(wl_proxy* layer_surface, std::uint32_t serial);
void destroy_layer_surface(wl_proxy* layer_surface);
// Version 1 has no destroy request for the shell: only our proxy goes.
void destroy_shell(wl_proxy* shell);

}  // namespace mirte::wayland::layer_shell
