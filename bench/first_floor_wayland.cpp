// The floor the saver's first picture is measured against on Wayland (bench/first_picture.sh): the least
// a client can do to show a picture over a whole output with the protocol the saver uses, an overlay
// layer surface where the compositor has layer-shell, else a full-screen xdg-shell toplevel. It waits
// for the compositor's first configure, attaches one wl_shm buffer of the output's size (new shared
// memory is zero, so black, without being written) with one 64 x 64 image at its centre, asks for a
// frame callback as the saver does, and stays until it is killed.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/wayland/layer_shell.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The one object that every listener fills and main reads. Each add_listener call passes its
// address as the data pointer, so it must outlive all dispatching; it lives on main's stack until
// main returns. The registry handler sets the pointers, the output's mode sets the fallback size,
// and a configure sets the surface size and the flag that ends main's wait.
struct State {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_output* output = nullptr;
  wl_proxy* layer_shell = nullptr;
  std::int32_t output_width = 0, output_height = 0;
  // The layer surface's configure writes these too. Zero means no size was given, and main then
  // takes the output's.
  std::int32_t width = 0, height = 0;  // from the toplevel's configure
  bool configured = false;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* state = static_cast<State*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    // Version 4 is the first whose surfaces accept damage_buffer, which main calls.
    state->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    state->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    state->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, mirte::wayland::layer_shell::kShellInterface.name) == 0) {
    // Stays null where the compositor has no layer-shell; main picks the shell by that.
    state->layer_shell = static_cast<wl_proxy*>(
        wl_registry_bind(registry, name, &mirte::wayland::layer_shell::kShellInterface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !state->output) {
    // Only the first output announced is kept, since later ones fail the null test. Version 2 is
    // what adds the done and scale events.
    state->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
  }
}
// Empty, but it has to be there: libwayland aborts when an event arrives for a null listener
// entry.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {on_global, on_global_remove};

void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
  auto* state = static_cast<State*>(data);
  // An output may report several modes; only the current one gives the screen's size.
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    state->output_width = width;
    state->output_height = height;
  }
}
void on_geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                 const char*, const char*, std::int32_t) {}
void on_done(void*, wl_output*) {}
void on_scale(void*, wl_output*, std::int32_t) {}
// Events of versions above the one bound stay null.
const wl_output_listener kOutput = [] {
  wl_output_listener listener{};
  listener.geometry = on_geometry;
  listener.mode = on_mode;
  listener.done = on_done;
  listener.scale = on_scale;
  return listener;
}();

void on_ping(void*, xdg_wm_base* wm_base, std::uint32_t serial) { xdg_wm_base_pong(wm_base, serial); }
const xdg_wm_base_listener kWmBase = {on_ping};

// Only records the size. The xdg_surface configure that follows closes the sequence, and
// on_surface_configure acknowledges it and ends the wait.
void on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  auto* state = static_cast<State*>(data);
  state->width = width;
  state->height = height;
}
void on_toplevel_close(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kToplevel = [] {
  xdg_toplevel_listener listener{};
  listener.configure = on_toplevel_configure;
  listener.close = on_toplevel_close;
  return listener;
}();

void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  // The acknowledgement has to precede the commit that brings the first buffer, so it is sent
  // here, before main can leave its wait.
  xdg_surface_ack_configure(surface, serial);
  static_cast<State*>(data)->configured = true;
}
const xdg_surface_listener kSurface = {on_surface_configure};

// Layer-shell sends size and serial in one event, so this does the work of both xdg handlers.
void on_layer_configure(void* data, wl_proxy* layer_surface, std::uint32_t serial, std::uint32_t width,
                        std::uint32_t height) {
  mirte::wayland::layer_shell::ack_configure(layer_surface, serial);
  auto* state = static_cast<State*>(data);
  state->width = static_cast<std::int32_t>(width);
  state->height = static_cast<std::int32_t>(height);
  state->configured = true;
}
void on_layer_closed(void*, wl_proxy*) {}
const mirte::wayland::layer_shell::Listener kLayer = {on_layer_configure, on_layer_closed};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "first-floor-wayland: no compositor\n");
    return 1;
  }
  State state;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &state);
  // The registry announces its globals before it answers this round trip, so on_global has run for
  // each of them when it returns.
  wl_display_roundtrip(display);
  if (!state.compositor || !state.shm || !state.wm_base || !state.output) {
    std::fprintf(stderr, "first-floor-wayland: the compositor lacks a global this needs\n");
    return 1;
  }
  // The bind reaches the compositor before the surface's commit, so the mode is normally known by
  // the time the configure arrives.
  wl_output_add_listener(state.output, &kOutput, &state);
  xdg_wm_base_add_listener(state.wm_base, &kWmBase, &state);
  wl_surface* surface = wl_compositor_create_surface(state.compositor);
  if (state.layer_shell) {
    namespace layer_shell = mirte::wayland::layer_shell;
    wl_proxy* layer_surface = layer_shell::get_layer_surface(state.layer_shell, surface, state.output,
                                                             layer_shell::kOverlayLayer, "floor");
    layer_shell::add_listener(layer_surface, &kLayer, &state);
    layer_shell::set_anchor(layer_surface, layer_shell::kAllEdges);
    // Zero by zero leaves the size to the compositor, which the protocol allows only with opposite
    // edges anchored, as they are above.
    layer_shell::set_size(layer_surface, 0, 0);
    // Minus one stretches the surface to the output's edges, under or over panels that reserve
    // space.
    layer_shell::set_exclusive_zone(layer_surface, -1);
    layer_shell::set_keyboard_interactivity(layer_surface, layer_shell::kKeyboardExclusive);
  } else {
    xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(state.wm_base, surface);
    xdg_surface_add_listener(shell_surface, &kSurface, &state);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &state);
    xdg_toplevel_set_fullscreen(toplevel, state.output);
  }
  // This first commit carries no buffer on purpose: it asks for the configure, and attaching a
  // buffer before that is a protocol error.
  wl_surface_commit(surface);
  while (!state.configured && wl_display_dispatch(display) >= 0) {
  }
  // For example, a configure of 0 x 0 on a 1920 x 1080 output gives 1920 x 1080.
  const std::int32_t width = state.width > 0 ? state.width : state.output_width;
  const std::int32_t height = state.height > 0 ? state.height : state.output_height;
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "first-floor-wayland: no size for the surface\n");
    return 1;
  }

  // Four bytes a pixel: 1920 wide gives a stride of 7680, and 1080 rows give 8294400 bytes.
  const std::int32_t stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("first-floor", MFD_CLOEXEC);
  // A new memory file is empty, and touching a mapping past its end raises SIGBUS, so it is sized
  // first.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return 1;
  // Shared, so that the pixels written here are seen by the compositor through the same file.
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return 1;
  // A picture with no black pixel in it.
  constexpr std::int32_t kSide = 64;
  auto* pixels = static_cast<std::uint32_t*>(memory);
  // On 1920 x 1080 the image starts at column 928, row 508.
  const std::int32_t left = (width - kSide) / 2, top = (height - kSide) / 2;
  // Red and blue run from 0x80 to 0xFE with x and y, green stays 0x80; the last pixel is 0xFE80FE.
  for (std::int32_t y = 0; y < kSide; ++y)
    for (std::int32_t x = 0; x < kSide; ++x)
      pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(left + x)] =
          0x808080u | static_cast<std::uint32_t>(x * 2) << 16 | static_cast<std::uint32_t>(y * 2);
  wl_shm_pool* pool = wl_shm_create_pool(state.shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor for
  // sending, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, width, height);
  // Asked for before the commit, because the callback belongs to the commit that follows it. It
  // has no listener, so its answer is dropped.
  wl_callback* frame = wl_surface_frame(surface);
  (void)frame;
  wl_surface_commit(surface);
  wl_display_flush(display);

  // Until killed; answering pings keeps the compositor from taking us for hung.
  while (wl_display_dispatch(display) >= 0) {
  }
  // Reached only when dispatching fails, as when the compositor closes the connection.
  return 0;
}
