// The Wayland platform: the connection, the outputs and the saver's surfaces on them, frames, and the
// blocking wait on the display's descriptor.
#include "platform/wayland/wayland_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/shown_text.h"
#include "gfx/enlarge.h"
#include "platform/wayland/saver_lock.h"

namespace mirte::wayland {
namespace {

// Our one window: the saver's, whatever outputs it spans.
constexpr platform::WindowHandle kSaverWindow = 1;
// How long the window may take to close after SIGTERM or SIGINT before the process ends without it.
constexpr std::uint32_t kSignalGraceMs = 1000;

}  // namespace

std::unique_ptr<WaylandPlatform> WaylandPlatform::open(platform::PlatformError& error) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    error = {"Wayland", static_cast<std::uint32_t>(errno),
             std::string("cannot connect to the compositor ") + (name && *name ? name : "wayland-0") + ": " +
                 std::strerror(errno)};
    return nullptr;
  }
  auto platform = std::unique_ptr<WaylandPlatform>(new WaylandPlatform(display));
  if (!platform->read_globals(error)) return nullptr;
  return platform;
}

WaylandPlatform::WaylandPlatform(wl_display* display)
    : m_display(display), m_start(std::chrono::steady_clock::now()) {}

WaylandPlatform::~WaylandPlatform() {
  destroy_window(kSaverWindow);
  for (auto& output : m_outputs) {
    if (output->xdg_output) zxdg_output_v1_destroy(output->xdg_output);
    wl_output_destroy(output->output);
  }
  m_outputs.clear();
  if (m_output_manager) zxdg_output_manager_v1_destroy(m_output_manager);
  if (m_pointer) wl_pointer_destroy(m_pointer);
  if (m_keyboard) wl_keyboard_destroy(m_keyboard);
  if (m_seat) wl_seat_destroy(m_seat);
  if (m_globals.layer_shell) layer_shell::destroy_shell(m_globals.layer_shell);
  if (m_globals.wm_base) xdg_wm_base_destroy(m_globals.wm_base);
  if (m_globals.shm) wl_shm_destroy(m_globals.shm);
  if (m_globals.compositor) wl_compositor_destroy(m_globals.compositor);
  if (m_registry) wl_registry_destroy(m_registry);
  wl_display_disconnect(m_display);
}

// Binds what we need, then waits for the outputs to describe themselves.
bool WaylandPlatform::read_globals(platform::PlatformError& error) {
  static const wl_registry_listener listener = {.global = &on_global, .global_remove = &on_global_remove};
  m_registry = wl_display_get_registry(m_display);
  wl_registry_add_listener(m_registry, &listener, this);
  if (wl_display_roundtrip(m_display) < 0 || wl_display_roundtrip(m_display) < 0) {
    error = {"Wayland", static_cast<std::uint32_t>(wl_display_get_error(m_display)),
             "the compositor closed the connection"};
    return false;
  }
  const char* missing = !m_globals.compositor ? "wl_compositor"
                        : !m_globals.shm      ? "wl_shm"
                        : !m_globals.wm_base  ? "xdg_wm_base (xdg-shell)"
                                              : nullptr;
  if (missing) {
    error = {"Wayland", 0, std::string("the compositor offers no ") + missing};
    return false;
  }
  return true;
}

void WaylandPlatform::on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                std::uint32_t version) {
  auto* self = static_cast<WaylandPlatform*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    self->m_globals.compositor_version = std::min(version, 4u);
    self->m_globals.compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, self->m_globals.compositor_version));
  } else if (which == wl_shm_interface.name) {
    self->m_globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == xdg_wm_base_interface.name) {
    static const xdg_wm_base_listener listener = {.ping = &on_ping};
    self->m_globals.wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(self->m_globals.wm_base, &listener, self);
  } else if (which == wl_seat_interface.name && !self->m_seat) {
    static const wl_seat_listener listener = {.capabilities = &on_seat_capabilities, .name = &on_seat_name};
    self->m_seat =
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 3u)));
    wl_seat_add_listener(self->m_seat, &listener, self);
  } else if (which == layer_shell::kShellInterface.name) {
    self->m_globals.layer_shell =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &layer_shell::kShellInterface, 1));
  } else if (which == zxdg_output_manager_v1_interface.name) {
    self->m_output_manager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    for (auto& output : self->m_outputs) self->describe_place(*output);
  } else if (which == wl_output_interface.name) {
    // Listener tables grow with each libwayland: events of later versions than we bind stay null.
    static const wl_output_listener listener = [] {
      wl_output_listener table{};
      table.geometry = &on_output_geometry;
      table.mode = &on_output_mode;
      table.done = &on_output_done;
      table.scale = &on_output_scale;
      return table;
    }();
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    wl_output_add_listener(output->output, &listener, self);
    // Version 1 has no "done": its description is complete once bound.
    output->done = version < 2;
    self->describe_place(*output);
    self->m_outputs.push_back(std::move(output));
  }
}

// An output went away: its surface goes with it, and the window shrinks to what is left.
void WaylandPlatform::on_global_remove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandPlatform*>(data);
  const auto found = std::find_if(self->m_outputs.begin(), self->m_outputs.end(),
                                  [name](const auto& output) { return output->name == name; });
  if (found == self->m_outputs.end()) return;
  if ((*found)->xdg_output) zxdg_output_v1_destroy((*found)->xdg_output);
  self->drop_surface(**found);
  wl_output_destroy((*found)->output);
  self->m_outputs.erase(found);
  self->check_layout();
}

void WaylandPlatform::on_ping(void*, xdg_wm_base* wm_base, std::uint32_t serial) {
  xdg_wm_base_pong(wm_base, serial);
}

void WaylandPlatform::on_output_geometry(void* data, wl_output* output, std::int32_t x, std::int32_t y,
                                         std::int32_t, std::int32_t, std::int32_t, const char*, const char*,
                                         std::int32_t transform) {
  auto* self = static_cast<WaylandPlatform*>(data);
  for (auto& entry : self->m_outputs) {
    if (entry->output != output) continue;
    entry->transform = transform;
    // xdg-output's place, where there is one, is the one to trust.
    if (!entry->xdg_output) {
      entry->x = x;
      entry->y = y;
    }
  }
}

void WaylandPlatform::on_output_mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                                     std::int32_t height, std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* self = static_cast<WaylandPlatform*>(data);
  for (auto& entry : self->m_outputs) {
    if (entry->output == output) {
      entry->width = width;
      entry->height = height;
    }
  }
}

// An output is described: one that came while the saver runs gets a surface of its own.
void WaylandPlatform::on_output_done(void* data, wl_output* output) {
  auto* self = static_cast<WaylandPlatform*>(data);
  for (auto& entry : self->m_outputs) {
    if (entry->output != output) continue;
    entry->done = true;
    if (self->m_window && !entry->surface) self->add_surface(*entry);
  }
  self->check_layout();
}

void WaylandPlatform::on_output_scale(void* data, wl_output* output, std::int32_t factor) {
  for (auto& entry : static_cast<WaylandPlatform*>(data)->m_outputs) {
    if (entry->output == output) entry->scale = std::max(factor, 1);
  }
}

// wl_output's own position is 0, 0 on some compositors (wlroots); xdg-output tells where each output
// really is in the layout, so a saver over several outputs shows one picture across them.
void WaylandPlatform::describe_place(Output& output) {
  if (!m_output_manager || output.xdg_output) return;
  static const zxdg_output_v1_listener listener = [] {
    zxdg_output_v1_listener table{};
    table.logical_position = &on_xdg_output_position;
    table.logical_size = &on_xdg_output_size;
    table.done = &on_xdg_output_done;
    table.name = &on_xdg_output_name;
    table.description = [](void*, zxdg_output_v1*, const char*) {};
    return table;
  }();
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(m_output_manager, output.output);
  zxdg_output_v1_add_listener(output.xdg_output, &listener, this);
}

void WaylandPlatform::on_xdg_output_position(void* data, zxdg_output_v1* xdg_output, std::int32_t x,
                                             std::int32_t y) {
  auto* self = static_cast<WaylandPlatform*>(data);
  for (auto& entry : self->m_outputs) {
    if (entry->xdg_output == xdg_output) {
      entry->x = x;
      entry->y = y;
    }
  }
}

void WaylandPlatform::on_xdg_output_size(void* data, zxdg_output_v1* xdg_output, std::int32_t width,
                                         std::int32_t height) {
  for (auto& entry : static_cast<WaylandPlatform*>(data)->m_outputs) {
    if (entry->xdg_output == xdg_output) {
      entry->logical_width = width;
      entry->logical_height = height;
    }
  }
}

void WaylandPlatform::on_xdg_output_name(void* data, zxdg_output_v1* xdg_output, const char* name) {
  for (auto& entry : static_cast<WaylandPlatform*>(data)->m_outputs)
    if (entry->xdg_output == xdg_output) entry->output_name = name;
}

void WaylandPlatform::on_xdg_output_done(void* data, zxdg_output_v1*) {
  static_cast<WaylandPlatform*>(data)->check_layout();
}

gfx::Rect WaylandPlatform::screen_rect() {
  return pixel_area();
}

std::uint32_t WaylandPlatform::tick_count() {
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// A compositor shows no client another client's windows: a running saver is known by the lock it holds.
// There is no preview here, so never a preview to find.
bool WaylandPlatform::instance_running(platform::InstanceRole role) {
  if (role != platform::InstanceRole::saver) return false;
  return m_lock_fd >= 0 || saver_lock_held();
}

// There is no toolkit here to draw a box with: the text goes to stderr, where a session logs it.
void WaylandPlatform::show_error_box(std::string_view title, std::string_view text) {
  std::fprintf(stderr, "%s\n", error_line(title, text).c_str());
}

void WaylandPlatform::add_surface(Output& output) {
  const gfx::Rect size = logical_size(output);
  output.surface = std::make_unique<OutputSurface>(m_globals, output.output, size.width(), size.height(),
                                                   "SCRForm", "mirte", static_cast<SurfaceOwner&>(*this));
}

// The output's surface goes (the output went, or the compositor closed the surface) with everything
// that pointed at it.
void WaylandPlatform::drop_surface(Output& output) {
  if (!output.surface) return;
  if (output.surface->surface() == m_pointer_surface) m_pointer_surface = nullptr;
  if (m_frame_surface) m_frame_surface->output_going(output.surface.get());
  output.surface.reset();
}

gfx::Rect WaylandPlatform::logical_size(const Output& output) {
  if (output.logical_width > 0 && output.logical_height > 0)
    return {0, 0, output.logical_width, output.logical_height};
  const bool turned = (output.transform & 1) != 0;
  const std::int32_t width = turned ? output.height : output.width;
  const std::int32_t height = turned ? output.width : output.height;
  return {0, 0, (width + output.scale - 1) / output.scale, (height + output.scale - 1) / output.scale};
}

// The union of the outputs that have a size: the saver's whole picture.
gfx::Rect WaylandPlatform::layout() const {
  gfx::Rect area;
  bool any = false;
  for (const auto& output : m_outputs) {
    const bool sized = output->surface && output->surface->configured();
    const gfx::Rect size = logical_size(*output);
    const std::int32_t width = sized ? output->surface->width() : size.width();
    const std::int32_t height = sized ? output->surface->height() : size.height();
    if (!output->done || width <= 0 || height <= 0) continue;
    const gfx::Rect here{output->x, output->y, output->x + width, output->y + height};
    area = any ? gfx::Rect{std::min(area.left, here.left), std::min(area.top, here.top),
                           std::max(area.right, here.right), std::max(area.bottom, here.bottom)}
               : here;
    any = true;
  }
  return area;
}

std::int32_t WaylandPlatform::outputs_scale() const {
  std::int32_t scale = 1;
  for (const auto& output : m_outputs)
    if (output->done && output->surface) scale = std::max(scale, output->scale);
  if (m_globals.compositor_version < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) return 1;
  return std::min(scale, gfx::kMaxScale);
}

gfx::Rect WaylandPlatform::pixel_area() const {
  return {0, 0, m_area.width() * m_scale, m_area.height() * m_scale};
}

std::int32_t WaylandPlatform::window_scale(platform::WindowHandle window) {
  return window == kSaverWindow && m_window ? m_scale : 1;
}

// Tells the saver when the outputs' union changed size or scale (an output's scale changed, or one came
// or went); while the window is being made, it just takes it.
void WaylandPlatform::check_layout() {
  if (!m_window) return;
  // Where the pointer is now seen in the layout may have moved with the outputs: the next motion only
  // says where it is.
  m_pointer_base.reset();
  const gfx::Rect now = layout();
  const std::int32_t scale = outputs_scale();
  const bool resized = now.width() != m_area.width() || now.height() != m_area.height() || scale != m_scale;
  m_area = now;
  m_scale = scale;
  for (auto& output : m_outputs)
    if (output->surface) output->surface->set_scale(m_scale);
  if (resized && !m_creating) emit(platform::EventType::resize, pixel_area().width(), pixel_area().height());
  // Every surface shows its part again: the others' positions in the picture may have moved.
  if (!m_creating) emit(platform::EventType::paint);
}

void WaylandPlatform::on_surface_configured() {
  check_layout();
}

void WaylandPlatform::on_surface_close() {
  emit(platform::EventType::close_request);
}

// Not the saver's end: its other outputs go on, and the output (should it stay) gets a surface again
// when it is next described (enabled again, say).
void WaylandPlatform::on_surface_closed(OutputSurface& surface) {
  for (auto& output : m_outputs) {
    if (output->surface.get() == &surface) {
      drop_surface(*output);
      output->done = false;
    }
  }
  check_layout();
}

WaylandPlatform::Output* WaylandPlatform::output_of(wl_surface* surface) {
  for (auto& output : m_outputs) {
    if (output->surface && output->surface->surface() == surface) return output.get();
  }
  return nullptr;
}

void WaylandPlatform::emit(platform::EventType type, std::int32_t x, std::int32_t y, std::uint32_t code) {
  if (m_window && m_sink) m_sink->on_event({type, kSaverWindow, x, y, code});
}

std::optional<platform::WindowHandle> WaylandPlatform::create_window(const platform::WindowSpec& window_spec,
                                                                     platform::EventSink* sink,
                                                                     platform::PlatformError& error) {
  if (window_spec.placement != platform::Placement::cover_screen) {
    error = {"Wayland", 0,
             "a host's window or a preview needs X11; Wayland shows the saver's own window only"};
    return std::nullopt;
  }
  if (m_window) {
    error = {"Wayland", 0, "the saver's window exists already"};
    return std::nullopt;
  }
  m_window = true;
  m_sink = sink;
  m_creating = true;
  m_arrival_pending = m_pointer != nullptr;
  m_lock_fd = open_saver_lock();
  if (m_lock_fd >= 0) flock(m_lock_fd, LOCK_EX | LOCK_NB);
  for (auto& output : m_outputs) {
    if (output->done) add_surface(*output);
  }
  // Each surface learns its size before the saver asks for it; a few rounds at most.
  for (int round = 0; round < 10; ++round) {
    const bool all = std::all_of(m_outputs.begin(), m_outputs.end(), [](const auto& output) {
      return !output->surface || output->surface->configured();
    });
    if (all || wl_display_roundtrip(m_display) < 0) break;
  }
  m_area = layout();
  m_scale = outputs_scale();
  for (auto& output : m_outputs)
    if (output->surface) output->surface->set_scale(m_scale);
  m_creating = false;
  if (m_area.empty()) {
    destroy_window(kSaverWindow);
    error = {"Wayland", 0, "the compositor has no output to show the saver on"};
    return std::nullopt;
  }
  m_signals.watch();  // from the first window on, SIGTERM and SIGINT wake the wait
  return kSaverWindow;
}

// The surfaces show once their first frame is presented; hiding is destroying here.
void WaylandPlatform::show_window(platform::WindowHandle, bool) {}

std::optional<gfx::Rect> WaylandPlatform::window_rect(platform::WindowHandle window) {
  if (window != kSaverWindow || !m_window) return std::nullopt;
  return pixel_area();
}

gfx::Rect WaylandPlatform::client_rect(platform::WindowHandle window) {
  if (window != kSaverWindow || !m_window) return {};
  return pixel_area();
}

// The compositor places and sizes full-screen surfaces itself.
void WaylandPlatform::set_window_bounds(platform::WindowHandle, const gfx::Rect&) {}

void WaylandPlatform::destroy_window(platform::WindowHandle window) {
  if (window != kSaverWindow || !m_window) return;
  m_frame_surface.reset();
  for (auto& output : m_outputs) output->surface.reset();
  m_pointer_surface = nullptr;
  m_window = false;
  m_sink = nullptr;
  wl_display_flush(m_display);
  if (m_lock_fd >= 0) close(m_lock_fd);
  m_lock_fd = -1;
}

platform::Surface* WaylandPlatform::surface(platform::WindowHandle window, std::int32_t width,
                                            std::int32_t height) {
  if (window != kSaverWindow || !m_window) return nullptr;
  if (!m_frame_surface) {
    m_frame_surface = std::make_unique<FrameSurface>(m_display, [this] { return placed_outputs(); });
  }
  m_frame_surface->resize(width, height);
  return m_frame_surface.get();
}

// The outputs' surfaces, each placed in the picture (in its pixels), whose top-left corner is the union's.
std::vector<PlacedOutput> WaylandPlatform::placed_outputs() const {
  std::vector<PlacedOutput> placed;
  for (const auto& output : m_outputs) {
    if (output->surface) placed.push_back({output->surface.get(), (output->x - m_area.left) * m_scale,
                                          (output->y - m_area.top) * m_scale});
  }
  return placed;
}

// Takes in waiting termination signals and asks the saver's window to close.
void WaylandPlatform::read_signals() {
  if (!m_signals.take_in()) return;
  if (!m_signal_tick) m_signal_tick = tick_count();
  emit(platform::EventType::close_request);
}

// For a window that did not close in time after a termination signal.
void WaylandPlatform::end_now() {
  wl_display_flush(m_display);
  std::_Exit(0);
}

// Reads what the compositor sent, waiting up to `timeout_ms` (-1: no limit) for the display's descriptor,
// a signal or one of `also` (two at most; their revents tell what woke it). Events already queued are left
// for dispatch, and then it does not wait.
void WaylandPlatform::read_socket(int timeout_ms, std::span<pollfd> also) {
  std::array<pollfd, 5> fds = {pollfd{wl_display_get_fd(m_display), POLLIN, 0}, {m_signals.fd(), POLLIN, 0}};
  const std::size_t count = 2 + std::min(also.size(), fds.size() - 2);
  std::copy_n(also.begin(), count - 2, fds.begin() + 2);
  const bool reading = !m_lost && wl_display_prepare_read(m_display) == 0;
  if (reading && wl_display_flush(m_display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(m_display);
    m_lost = true;
    return;
  }
  if (!reading) {
    if (!m_lost) timeout_ms = 0;  // queued events come first
    fds[0].fd = -1;
  }
  const int ready = poll(fds.data(), count, timeout_ms);
  for (std::size_t i = 0; i < also.size(); ++i)
    also[i].revents = ready > 0 && 2 + i < count ? fds[2 + i].revents : 0;
  if (!reading) return;
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(m_display) < 0) m_lost = true;
  } else {
    wl_display_cancel_read(m_display);
  }
}

void WaylandPlatform::dispatch_events() {
  read_signals();
  read_socket(0);
  if (!m_lost && wl_display_dispatch_pending(m_display) < 0) m_lost = true;
  if (m_lost) {
    // The compositor is gone: nothing can show the saver any more.
    emit(platform::EventType::host_gone);
    return;
  }
  wl_display_flush(m_display);
}

// The saver's frame pacing: blocks on the display's descriptor until an event or the deadline.
void WaylandPlatform::wait_for_event(std::uint32_t timeout_ms) {
  if (m_signal_tick && tick_count() - *m_signal_tick >= kSignalGraceMs) end_now();
  if (m_lost) return;
  if (m_signal_tick) timeout_ms = std::min(timeout_ms, kSignalGraceMs);
  read_socket(timeout_ms > 0x7FFFFFFFu ? -1 : static_cast<int>(timeout_ms));
}

}  // namespace mirte::wayland
