// An ordinary application window for the end-to-end cases: an xdg toplevel with the app id given,
// full screen with "fullscreen", filled with one colour (RRGGBB) at whatever size the compositor gives
// it. Prints "ready" once its first frame is committed, and runs until it is stopped.
// Usage: mirte_wl_window APP_ID RRGGBB [fullscreen]
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// The state the listeners share: main passes its address as their data pointer, so it must outlive
// the event loop. The three globals stay null until on_global binds them.
struct Window {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_surface* surface = nullptr;
  std::uint32_t colour = 0;
  std::int32_t width = 320, height = 240;  // until the compositor says
  // The size last proposed, kept apart until on_surface_configure applies it; 0 leaves the choice
  // to the client.
  std::int32_t next_width = 0, next_height = 0;
  bool ready = false;
};

// Called from the roundtrip in main, once for each global announced. Binding at version 1 keeps
// out events that later versions add.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* window = static_cast<Window*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    window->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    window->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    window->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// A ping left without its pong lets the compositor take the window for hung.
void on_ping(void*, xdg_wm_base* wm_base, std::uint32_t serial) {
  xdg_wm_base_pong(wm_base, serial);
}

// A buffer of the window's size in its colour, attached and committed (the buffer goes once released).
void draw(Window& window) {
  // XRGB8888 takes four bytes a pixel: 320x240 gives a stride of 1280 and a size of 307200, so the
  // loop below fills 76800 pixels.
  const std::int32_t stride = window.width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(window.height);
  const int fd = memfd_create("mirte-test-window", MFD_CLOEXEC);
  // A new memfd is empty, and touching mapped pages past its end would raise SIGBUS, so it gets
  // its length before mmap.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) std::exit(1);
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) std::exit(1);
  auto* pixels = static_cast<std::uint32_t*>(memory);
  for (std::size_t i = 0; i < size / 4; ++i) pixels[i] = window.colour;
  munmap(memory, size);
  wl_shm_pool* pool = wl_shm_create_pool(window.shm, fd, static_cast<std::int32_t>(size));
  // Closing here is fine because libwayland duplicates the descriptor when it queues the
  // create_pool request.
  close(fd);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, window.width, window.height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive in the compositor, so the pool can go at once.
  wl_shm_pool_destroy(pool);
  // Static because libwayland keeps only the pointer, and the release event comes after draw has
  // returned.
  static const wl_buffer_listener release = {.release = [](void*, wl_buffer* b) { wl_buffer_destroy(b); }};
  wl_buffer_add_listener(buffer, &release, nullptr);
  wl_surface_attach(window.surface, buffer, 0, 0);
  wl_surface_damage(window.surface, 0, 0, window.width, window.height);
  wl_surface_commit(window.surface);
}

// Only records the proposal: the xdg_surface configure that follows ends the sequence and does the
// drawing.
void on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  auto* window = static_cast<Window*>(data);
  window->next_width = width;
  window->next_height = height;
}

void on_toplevel_close(void*, xdg_toplevel*) {
  std::exit(0);
}

// The ack must come before the commit in draw, which then counts as the answer to this configure.
// A dimension of 0 keeps the current one: a first proposal of 0x0 draws 320x240, and a later 800x0
// draws 800x240.
void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* window = static_cast<Window*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (window->next_width > 0) window->width = window->next_width;
  if (window->next_height > 0) window->height = window->next_height;
  draw(*window);
  if (!window->ready) {
    window->ready = true;
    std::printf("ready\n");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirte_wl_window APP_ID RRGGBB [fullscreen]\n");
    return 2;
  }
  Window window;
  // Parsed as hex, "FF8000" becomes 0xFF8000, already in XRGB8888 order; text that is no hex
  // number gives 0, black.
  window.colour = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
  const bool fullscreen = argc > 3 && std::string(argv[3]) == "fullscreen";
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "mirte_wl_window: no compositor\n");
    return 1;
  }
  static const wl_registry_listener registry_listener = {.global = &on_global,
                                                         .global_remove = &on_global_remove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &window);
  // The globals are all announced by the time this returns, so a null one below means the
  // compositor lacks it.
  wl_display_roundtrip(display);
  if (!window.compositor || !window.shm || !window.wm_base) {
    std::fprintf(stderr, "mirte_wl_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  static const xdg_wm_base_listener wm_base_listener = {.ping = &on_ping};
  xdg_wm_base_add_listener(window.wm_base, &wm_base_listener, nullptr);
  window.surface = wl_compositor_create_surface(window.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(window.wm_base, window.surface);
  static const xdg_surface_listener surface_listener = {.configure = &on_surface_configure};
  xdg_surface_add_listener(surface, &surface_listener, &window);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  // Handlers left null here belong to events of later xdg_wm_base versions; binding a higher
  // version would need them set, as libwayland aborts on a null handler.
  static const xdg_toplevel_listener toplevel_listener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = &on_toplevel_configure;
    listener.close = &on_toplevel_close;
    return listener;
  }();
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &window);
  xdg_toplevel_set_app_id(toplevel, argv[1]);
  xdg_toplevel_set_title(toplevel, argv[1]);
  if (fullscreen) xdg_toplevel_set_fullscreen(toplevel, nullptr);
  // This commit must carry no buffer: it asks for the first configure, and attaching one earlier
  // is a protocol error. Fullscreen is requested before it so that the first size can take it into
  // account.
  wl_surface_commit(window.surface);
  // Dispatch also sends the queued requests. It fails when the connection is lost, which ends in
  // 1, while a close request exits with 0.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 1;
}
