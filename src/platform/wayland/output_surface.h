#pragma once

// The saver's surface on one output, showing its part of each frame through wl_shm buffers, so one can
// be filled while the compositor reads another. Where the compositor has layer-shell it is a layer
// surface above every window that takes the keyboard, so the windows keep their places and their full
// screens; elsewhere a full-screen xdg toplevel. Frames are either composed straight into a buffer
// (draw_buffer, present_drawn) or copied in from a frame of the whole picture (present). Each buffer
// remembers which frame it holds, so a frame composed in it draws only what changed since; none is
// written while the compositor holds it.

#include <wayland-client.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "platform/wayland/layer_shell.h"
#include "platform/wayland/shm_buffer.h"
#include "xdg-shell-client-protocol.h"

namespace mirte::wayland {

class OutputSurface;

// What a surface tells the platform.
class SurfaceOwner {
 public:
  // The compositor gave the surface a (new) size.
  virtual void on_surface_configured() = 0;
  // The compositor asks the toplevel to close.
  virtual void on_surface_close() = 0;
  // The compositor will show the layer surface no more: it is to go.
  virtual void on_surface_closed(OutputSurface& surface) = 0;

 protected:
  ~SurfaceOwner() = default;
};

struct WaylandGlobals {
  wl_compositor* compositor = nullptr;
  std::uint32_t compositor_version = 0;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_proxy* layer_shell = nullptr;  // zwlr_layer_shell_v1, where the compositor has it
};

class OutputSurface {
 public:
  // `width` x `height`: the output's size in the layout, which the surface has until the compositor says.
  OutputSurface(const WaylandGlobals& globals, wl_output* output, std::int32_t width, std::int32_t height,
                const char* title, const char* app_id, SurfaceOwner& owner);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  wl_surface* surface() const { return m_surface; }
  wl_output* output() const { return m_output; }
  bool configured() const { return m_configured; }
  // The surface's size in the compositor's layout units.
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // Its size in buffer pixels: the layout size times the scale.
  std::int32_t pixel_width() const { return m_width * m_scale; }
  std::int32_t pixel_height() const { return m_height * m_scale; }
  // Buffer pixels per layout unit from the next frame on (1 where the compositor cannot be told). A new
  // scale makes new buffers, black, shown whole.
  void set_scale(std::int32_t scale);

  // Shows the part of `frame` that lies on this output, whose top-left corner is at (`left`, `top`) of
  // the frame; both in buffer pixels. `changed` lists the frame's only changed areas; empty means all of it.
  // While the compositor has not yet taken the last commit, the change is kept for the next one.
  void present(gfx::ConstView frame, std::span<const gfx::Rect> changed, std::int32_t left, std::int32_t top);

  // A buffer to compose frame `composed` + 1 in, of the surface's size in pixels, that the compositor does
  // not hold: of those, the one whose frame() is newest, else a black one (a new buffer, or one whose pixels
  // followed no frame of ours, blackened). Null when the compositor holds every buffer there may be.
  ShmBuffer* draw_buffer(std::uint64_t composed);
  // Shows `buffer`, from draw_buffer, now holding frame `frame`; `changed` as for present, in the buffer's
  // own coordinates.
  void present_drawn(ShmBuffer& buffer, std::span<const gfx::Rect> changed, std::uint64_t frame);
  // The buffers' pixels follow no frame composed from now on, and the next present shows all of it.
  void forget_frames();

 private:
  static void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void on_toplevel_configure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                    std::int32_t height, wl_array* states);
  static void on_toplevel_close(void* data, xdg_toplevel* toplevel);
  static void on_layer_configure(void* data, wl_proxy* layer_surface, std::uint32_t serial,
                                 std::uint32_t width, std::uint32_t height);
  static void on_layer_closed(void* data, wl_proxy* layer_surface);
  static void on_frame_done(void* data, wl_callback* callback, std::uint32_t time);
  static const xdg_surface_listener kSurfaceListener;
  static const xdg_toplevel_listener kToplevelListener;
  static const layer_shell::Listener kLayerListener;
  static const wl_callback_listener kFrameListener;

  ShmBuffer* free_buffer();
  ShmBuffer* new_buffer();
  // Makes `buffer` the one in `slot`, telling this surface when the compositor lets it go.
  ShmBuffer* keep(std::unique_ptr<ShmBuffer>& slot, std::unique_ptr<ShmBuffer> buffer);
  void drop(std::unique_ptr<ShmBuffer>& slot);
  bool fits(const ShmBuffer& buffer) const;
  void commit(ShmBuffer& buffer);
  // The size of a configure sequence that has ended (0: the current one).
  void take_size(std::int32_t width, std::int32_t height);
  // The compositor has taken the last commit: a frame composed meanwhile is committed now.
  void commit_taken();
  // `changed` (in the picture, with this surface's corner at left, top) in this surface's pixels; all of
  // them when the next present shows all.
  std::vector<gfx::Rect> local_changes(std::span<const gfx::Rect> changed, std::int32_t left,
                                       std::int32_t top);

  WaylandGlobals m_globals;
  wl_output* m_output;
  SurfaceOwner& m_owner;
  wl_surface* m_surface = nullptr;
  wl_proxy* m_layer_surface = nullptr;  // the layer surface, or:
  xdg_surface* m_xdg_surface = nullptr;
  xdg_toplevel* m_toplevel = nullptr;
  // The last commit, until its frame callback says the compositor has taken it; till then the next
  // frame waits, so no more frames are sent than the output shows.
  bool m_untaken = false;
  wl_callback* m_frame = nullptr;  // the last commit's frame callback
  bool m_configured = false;
  std::int32_t m_width, m_height;                    // the size the compositor gave, else the output's
  std::int32_t m_next_width = 0, m_next_height = 0;  // from the toplevel's configure, until acked
  // At most three. A new one is made only when a frame is due while the
  // compositor holds every one there is. sway's pixman renderer reads a wl_shm buffer in place, so it
  // holds the buffer it shows until it has taken the next commit (it lets it go then, at once): two
  // alternate there. A compositor that copies a buffer when it takes the commit would let it go at
  // once, and its frames would all be composed in one (not tried). A third is made only for frames composed
  // before the compositor has taken the last commit (a busy or stopped compositor), when it still holds both.
  // A commit waits until the compositor has taken the one before, so no more are held by a compositor that
  // lets buffers go so; one that holds all three gets the frame composed in FrameSurface's bitmap rather
  // than a fourth buffer of a full screen's memory.
  std::array<std::unique_ptr<ShmBuffer>, 3> m_buffers;
  std::int32_t m_scale = 1;
  ShmBuffer* m_waiting = nullptr;   // composed in while the last commit was untaken; not yet committed
  std::vector<gfx::Rect> m_damage;  // changed since the last commit, in buffer pixels
  bool m_whole_next = true;
};

}  // namespace mirte::wayland
