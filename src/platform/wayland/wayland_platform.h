#pragma once

// The platform on a Wayland compositor, for the saver's own full-screen window only: one surface per
// output covering it (a layer surface above the windows, else a full-screen xdg toplevel), showing wl_shm
// buffers. The window is the union of the outputs, so the portable code sees one screen as it does on X11.

#include <poll.h>
#include <wayland-client.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/termination_signals.h"
#include "platform/platform.h"
#include "platform/wayland/frame_surface.h"
#include "platform/wayland/output_surface.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace mirte::wayland {

class WaylandPlatform final : public platform::Platform, private SurfaceOwner {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY; on failure returns nullptr and fills `error`.
  static std::unique_ptr<WaylandPlatform> open(platform::PlatformError& error);
  ~WaylandPlatform() override;

  gfx::Rect screen_rect() override;
  std::uint32_t tick_count() override;
  bool instance_running(platform::InstanceRole role) override;
  void show_error_box(std::string_view title, std::string_view text) override;
  std::optional<platform::WindowHandle> create_window(const platform::WindowSpec& window_spec,
                                                      platform::EventSink* sink,
                                                      platform::PlatformError& error) override;
  void show_window(platform::WindowHandle window, bool show) override;
  std::optional<gfx::Rect> window_rect(platform::WindowHandle window) override;
  gfx::Rect client_rect(platform::WindowHandle window) override;
  // The largest scale of the outputs the window covers: one picture spans them all, so it is drawn for
  // the densest, and an output of a lower scale shows it reduced.
  std::int32_t window_scale(platform::WindowHandle window) override;
  void set_window_bounds(platform::WindowHandle window, const gfx::Rect& bounds) override;
  void destroy_window(platform::WindowHandle window) override;
  platform::Surface* surface(platform::WindowHandle window, std::int32_t width, std::int32_t height) override;
  bool capture_screen(platform::WindowHandle window, gfx::Bitmap& into) override;
  void show_cursor(bool show) override;
  void dispatch_events() override;
  void wait_for_event(std::uint32_t timeout_ms) override;

 private:
  struct Output {
    std::uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdg_output = nullptr;  // where the compositor has it: the output's place
    std::int32_t x = 0, y = 0;             // in the compositor's layout
    std::int32_t width = 0, height = 0;    // the current mode
    std::int32_t transform = 0;            // how the mode is turned (odd: a quarter turn)
    std::int32_t scale = 1;                // buffer pixels per layout pixel
    std::int32_t logical_width = 0, logical_height = 0;  // xdg-output's size in the layout, 0 without
    std::string output_name;                             // xdg-output's ("HEADLESS-1"), empty without
    bool done = false;                     // its first description is complete
    std::unique_ptr<OutputSurface> surface;
  };

  explicit WaylandPlatform(wl_display* display);
  bool read_globals(platform::PlatformError& error);
  void add_surface(Output& output);
  void describe_place(Output& output);
  // The output's size in the layout: xdg-output's where there is one, else its mode turned and scaled.
  static gfx::Rect logical_size(const Output& output);
  gfx::Rect layout() const;
  std::vector<PlacedOutput> placed_outputs() const;
  std::int32_t outputs_scale() const;
  // The window's size in pixels: the layout's union times the scale.
  gfx::Rect pixel_area() const;
  Output* output_of(wl_surface* surface);
  void emit(platform::EventType type, std::int32_t x = 0, std::int32_t y = 0, std::uint32_t code = 0);
  void check_layout();
  void read_socket(int timeout_ms, std::span<pollfd> also = {});
  std::optional<gfx::Bitmap> take_screenshot(const char* program, const Output* output, std::string& error);
  void read_signals();
  [[noreturn]] void end_now();
  void hide_pointer();
  void report_pointer(bool always);

  void on_surface_configured() override;
  void on_surface_close() override;
  void on_surface_closed(OutputSurface& surface) override;
  void drop_surface(Output& output);

  // Listeners; their data is the platform (outputs: the Output).
  static void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                        std::uint32_t version);
  static void on_global_remove(void* data, wl_registry* registry, std::uint32_t name);
  static void on_ping(void* data, xdg_wm_base* wm_base, std::uint32_t serial);
  static void on_output_geometry(void* data, wl_output* output, std::int32_t x, std::int32_t y, std::int32_t,
                                 std::int32_t, std::int32_t, const char*, const char*, std::int32_t);
  static void on_output_mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                             std::int32_t height, std::int32_t refresh);
  static void on_output_done(void* data, wl_output* output);
  static void on_output_scale(void* data, wl_output* output, std::int32_t factor);
  static void on_xdg_output_position(void* data, zxdg_output_v1* xdg_output, std::int32_t x, std::int32_t y);
  static void on_xdg_output_size(void* data, zxdg_output_v1* xdg_output, std::int32_t width,
                                 std::int32_t height);
  static void on_xdg_output_done(void* data, zxdg_output_v1* xdg_output);
  static void on_xdg_output_name(void* data, zxdg_output_v1* xdg_output, const char* name);
  static void on_seat_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void on_seat_name(void* data, wl_seat* seat, const char* name);
  static void on_pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                               wl_fixed_t x, wl_fixed_t y);
  static void on_pointer_leave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void on_pointer_motion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                                wl_fixed_t y);
  static void on_pointer_button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                                std::uint32_t button, std::uint32_t state);
  static void on_pointer_axis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                              wl_fixed_t value);
  static void on_keyboard_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                                 std::uint32_t size);
  static void on_keyboard_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                                wl_array* keys);
  static void on_keyboard_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void on_keyboard_key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                              std::uint32_t key, std::uint32_t state);
  static void on_keyboard_modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                    std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                    std::uint32_t group);
  static void on_keyboard_repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate,
                                      std::int32_t delay);

  wl_display* m_display;
  wl_registry* m_registry = nullptr;
  WaylandGlobals m_globals;
  zxdg_output_manager_v1* m_output_manager = nullptr;
  wl_seat* m_seat = nullptr;
  wl_pointer* m_pointer = nullptr;
  wl_keyboard* m_keyboard = nullptr;
  std::vector<std::unique_ptr<Output>> m_outputs;
  std::chrono::steady_clock::time_point m_start;

  // The saver's window: its surfaces live in m_outputs.
  bool m_window = false;
  platform::EventSink* m_sink = nullptr;
  std::unique_ptr<FrameSurface> m_frame_surface;  // made by the first surface call for the window
  gfx::Rect m_area;  // the outputs' union, in the layout's coordinates, as last reported
  std::int32_t m_scale = 1;  // buffer pixels per layout unit, as last reported
  bool m_creating = false;
  int m_lock_fd = -1;  // locked while the saver's window exists

  int m_cursor_count = 0;
  std::uint32_t m_enter_serial = 0;
  wl_surface* m_pointer_surface = nullptr;
  // The pointer as the saver is told of it (input.cpp): where it is in the window's pixels, where it was
  // last seen in the layout (none after an enter's leave or a change of the outputs), and what was last
  // reported.
  struct PointerPlace {
    double x = 0, y = 0;
  };
  bool m_arrival_pending = false;  // the next enter is the pointer's arrival
  PointerPlace m_pointer_at;
  std::optional<PointerPlace> m_pointer_base;
  std::optional<std::array<std::int32_t, 2>> m_reported_pointer;

  linux_only::TerminationSignals m_signals;
  std::optional<std::uint32_t> m_signal_tick;  // when SIGTERM or SIGINT arrived
  bool m_lost = false;                         // the connection failed
};

}  // namespace mirte::wayland
