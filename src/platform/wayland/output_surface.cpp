#include "platform/wayland/output_surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/canvas.h"
#include "platform/platform.h"

namespace mirte::wayland {
namespace {

// Copies `area` of the buffer from the frame, whose pixel (left, top) is the buffer's (0, 0); what lies
// outside the frame is black.
void copy_from_frame(gfx::ConstView frame, gfx::View into, const gfx::Rect& area, std::int32_t left,
                     std::int32_t top) {
  const std::int32_t inside_left = std::clamp(-left, area.left, area.right);
  const std::int32_t inside_right = std::clamp(frame.width() - left, inside_left, area.right);
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    gfx::Pixel* out = into.row(y);
    const std::int32_t frame_y = y + top;
    if (frame_y < 0 || frame_y >= frame.height()) {
      std::fill(out + area.left, out + area.right, gfx::Pixel{0});
      continue;
    }
    std::fill(out + area.left, out + inside_left, gfx::Pixel{0});
    std::memcpy(out + inside_left, frame.row(frame_y) + inside_left + left,
                static_cast<std::size_t>(inside_right - inside_left) * sizeof(gfx::Pixel));
    std::fill(out + inside_right, out + area.right, gfx::Pixel{0});
  }
}

}  // namespace

const xdg_surface_listener OutputSurface::kSurfaceListener = {.configure =
                                                                  &OutputSurface::on_surface_configure};
// Events of xdg-shell versions above the one we bind stay null.
const xdg_toplevel_listener OutputSurface::kToplevelListener = [] {
  xdg_toplevel_listener listener{};
  listener.configure = &OutputSurface::on_toplevel_configure;
  listener.close = &OutputSurface::on_toplevel_close;
  return listener;
}();
const wl_callback_listener OutputSurface::kFrameListener = {.done = &OutputSurface::on_frame_done};
const layer_shell::Listener OutputSurface::kLayerListener = {.configure = &OutputSurface::on_layer_configure,
                                                             .closed = &OutputSurface::on_layer_closed};

OutputSurface::OutputSurface(const WaylandGlobals& globals, wl_output* output, std::int32_t width,
                             std::int32_t height, const char* title, const char* app_id, SurfaceOwner& owner)
    : m_globals(globals), m_output(output), m_owner(owner), m_width(width), m_height(height) {
  m_surface = wl_compositor_create_surface(m_globals.compositor);
  wl_surface_set_user_data(m_surface, this);
  if (m_globals.layer_shell) {
    m_layer_surface = layer_shell::get_layer_surface(m_globals.layer_shell, m_surface, output,
                                                     layer_shell::kOverlayLayer, app_id);
    layer_shell::add_listener(m_layer_surface, &kLayerListener, this);
    layer_shell::set_anchor(m_layer_surface, layer_shell::kAllEdges);
    layer_shell::set_size(m_layer_surface, 0, 0);
    layer_shell::set_exclusive_zone(m_layer_surface, -1);
    layer_shell::set_keyboard_interactivity(m_layer_surface, layer_shell::kKeyboardExclusive);
  } else {
    m_xdg_surface = xdg_wm_base_get_xdg_surface(m_globals.wm_base, m_surface);
    xdg_surface_add_listener(m_xdg_surface, &kSurfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdg_surface);
    xdg_toplevel_add_listener(m_toplevel, &kToplevelListener, this);
    xdg_toplevel_set_title(m_toplevel, title);
    xdg_toplevel_set_app_id(m_toplevel, app_id);
    xdg_toplevel_set_fullscreen(m_toplevel, output);
  }
  // No buffer yet: the compositor answers with the size it wants before anything shows.
  wl_surface_commit(m_surface);
}

OutputSurface::~OutputSurface() {
  if (m_frame) wl_callback_destroy(m_frame);
  m_buffers = {};
  if (m_layer_surface) layer_shell::destroy_layer_surface(m_layer_surface);
  if (m_toplevel) xdg_toplevel_destroy(m_toplevel);
  if (m_xdg_surface) xdg_surface_destroy(m_xdg_surface);
  wl_surface_destroy(m_surface);
}

void OutputSurface::on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                          wl_array*) {
  auto* self = static_cast<OutputSurface*>(data);
  self->m_next_width = width;
  self->m_next_height = height;
}

// The configure sequence ends here: acknowledge, and take the size.
void OutputSurface::on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<OutputSurface*>(data);
  xdg_surface_ack_configure(surface, serial);
  self->take_size(self->m_next_width, self->m_next_height);
}

void OutputSurface::on_layer_configure(void* data, wl_proxy* layer_surface, std::uint32_t serial,
                                       std::uint32_t width, std::uint32_t height) {
  auto* self = static_cast<OutputSurface*>(data);
  layer_shell::ack_configure(layer_surface, serial);
  self->take_size(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

void OutputSurface::on_layer_closed(void* data, wl_proxy*) {
  auto* self = static_cast<OutputSurface*>(data);
  self->m_owner.on_surface_closed(*self);
}

// A size of 0 leaves it to us: the output's (sway's first configure of a full-screen toplevel says 0 x 0).
void OutputSurface::take_size(std::int32_t width, std::int32_t height) {
  if (width <= 0) width = m_width;
  if (height <= 0) height = m_height;
  if (m_configured && width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  m_configured = true;
  m_whole_next = true;
  m_damage.clear();
  m_owner.on_surface_configured();
}

void OutputSurface::on_toplevel_close(void* data, xdg_toplevel*) {
  static_cast<OutputSurface*>(data)->m_owner.on_surface_close();
}

void OutputSurface::on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<OutputSurface*>(data);
  wl_callback_destroy(callback);
  self->m_frame = nullptr;
  self->commit_taken();
}

void OutputSurface::commit_taken() {
  if (!m_untaken) return;
  m_untaken = false;
  // A frame composed while the compositor was busy shows now, not a frame period later.
  ShmBuffer* waiting = std::exchange(m_waiting, nullptr);
  if (waiting && !m_damage.empty() && fits(*waiting)) commit(*waiting);
}

void OutputSurface::set_scale(std::int32_t scale) {
  if (m_globals.compositor_version < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) scale = 1;
  scale = std::max(scale, 1);
  if (scale == m_scale) return;
  m_scale = scale;
  m_whole_next = true;
  m_damage.clear();
}

bool OutputSurface::fits(const ShmBuffer& buffer) const {
  return buffer.width() == pixel_width() && buffer.height() == pixel_height();
}

// A mapped buffer the compositor does not hold, of the surface's size in pixels: the first found, else a
// new one where a slot is empty or holds one of another size that the compositor does not hold.
ShmBuffer* OutputSurface::free_buffer() {
  for (auto& buffer : m_buffers) {
    if (buffer && !buffer->busy() && fits(*buffer)) return buffer.get();
  }
  return new_buffer();
}

ShmBuffer* OutputSurface::keep(std::unique_ptr<ShmBuffer>& slot, std::unique_ptr<ShmBuffer> buffer) {
  drop(slot);
  slot = std::move(buffer);
  return slot.get();
}

void OutputSurface::drop(std::unique_ptr<ShmBuffer>& slot) {
  if (!slot) return;
  const ShmBuffer* going = slot.get();
  if (going == m_waiting) m_waiting = nullptr;
  slot.reset();
}

ShmBuffer* OutputSurface::new_buffer() {
  for (auto& buffer : m_buffers) {
    if (buffer && (buffer->busy() || fits(*buffer))) continue;
    if (!keep(buffer, ShmBuffer::create(m_globals.shm, pixel_width(), pixel_height()))) return nullptr;
    const gfx::Rect whole{0, 0, buffer->width(), buffer->height()};
    buffer->add_stale({&whole, 1});
    return buffer.get();
  }
  return nullptr;
}

void OutputSurface::commit(ShmBuffer& buffer) {
  m_waiting = nullptr;
  wl_surface_attach(m_surface, buffer.buffer(), 0, 0);
  if (m_globals.compositor_version >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    wl_surface_set_buffer_scale(m_surface, m_scale);
  for (const gfx::Rect& area : m_damage) {
    if (m_globals.compositor_version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(m_surface, area.left, area.top, area.width(), area.height());
    } else {
      // In layout units: the blocks that hold the area.
      const std::int32_t s = m_scale;
      const std::int32_t left = area.left / s, top = area.top / s;
      wl_surface_damage(m_surface, left, top, (area.right + s - 1) / s - left,
                        (area.bottom + s - 1) / s - top);
    }
  }
  m_damage.clear();
  // Its frame callback tells when the compositor has taken it.
  if (m_frame) wl_callback_destroy(m_frame);
  m_frame = wl_surface_frame(m_surface);
  wl_callback_add_listener(m_frame, &kFrameListener, this);
  wl_surface_commit(m_surface);
  buffer.set_busy();
  m_untaken = true;
}

std::vector<gfx::Rect> OutputSurface::local_changes(std::span<const gfx::Rect> changed, std::int32_t left,
                                                    std::int32_t top) {
  const gfx::Rect whole{0, 0, pixel_width(), pixel_height()};
  std::vector<gfx::Rect> local;
  if (changed.empty() || m_whole_next) {
    local.push_back(whole);
  } else {
    local.reserve(changed.size());
    for (const gfx::Rect& area : changed) {
      const gfx::Rect moved{std::max(area.left - left, 0), std::max(area.top - top, 0),
                            std::min(area.right - left, whole.right),
                            std::min(area.bottom - top, whole.bottom)};
      if (!moved.empty()) local.push_back(moved);
    }
  }
  m_whole_next = false;
  return local;
}

// Frames of the whole picture: each buffer keeps a list of the areas where it lags the picture, and is
// brought up to date by copying them just before it is shown.
void OutputSurface::present(gfx::ConstView frame, std::span<const gfx::Rect> changed, std::int32_t left,
                            std::int32_t top) {
  if (!m_configured || m_width <= 0 || m_height <= 0) return;
  m_waiting = nullptr;  // the picture has moved on from what it holds
  const std::vector<gfx::Rect> local = local_changes(changed, left, top);
  if (!local.empty()) {
    for (auto& buffer : m_buffers) {
      if (buffer) buffer->add_stale(local);
    }
    add_areas(m_damage, local, {0, 0, pixel_width(), pixel_height()}, platform::kMostAreasShownApart);
  }
  // Nothing new here, or the compositor has not taken the last commit: what changed waits.
  if (m_damage.empty() || m_untaken) return;
  ShmBuffer* buffer = free_buffer();
  if (!buffer) return;
  for (const gfx::Rect& area : buffer->stale()) copy_from_frame(frame, buffer->pixels(), area, left, top);
  buffer->clear_stale();
  buffer->set_frame(ShmBuffer::kUnknown);  // a part of the picture, which frames composed here are not
  commit(*buffer);
}

ShmBuffer* OutputSurface::draw_buffer(std::uint64_t composed) {
  if (!m_configured || m_width <= 0 || m_height <= 0) return nullptr;
  // The newest frame, else black, else pixels to blacken; a new buffer only when none is free.
  const auto rank = [composed](const ShmBuffer& buffer) -> std::uint64_t {
    if (buffer.frame() == ShmBuffer::kUnknown) return ~std::uint64_t{0};
    if (buffer.frame() == ShmBuffer::kBlack) return ~std::uint64_t{0} - 1;
    return composed + 1 - buffer.frame();
  };
  std::unique_ptr<ShmBuffer>* best = nullptr;
  for (auto& buffer : m_buffers) {
    if (!buffer || buffer->busy() || !fits(*buffer)) continue;
    if (!best || rank(*buffer) < rank(**best)) best = &buffer;
  }
  ShmBuffer* chosen = best ? best->get() : new_buffer();
  // A frame that waited in it for the compositor is overtaken: nothing may commit the buffer while the
  // next frame is composed in it.
  if (chosen && chosen == m_waiting) m_waiting = nullptr;
  if (chosen && chosen->frame() == ShmBuffer::kUnknown) {
    gfx::fill_black(chosen->pixels(), chosen->pixels().bounds());
    chosen->set_frame(ShmBuffer::kBlack);
  }
  return chosen;
}

void OutputSurface::present_drawn(ShmBuffer& buffer, std::span<const gfx::Rect> changed,
                                  std::uint64_t frame) {
  if (!m_configured || !fits(buffer)) return;
  buffer.set_frame(frame);
  // Its pixels no longer follow a picture presented whole (present): should one come, all of it is copied.
  const gfx::Rect whole{0, 0, pixel_width(), pixel_height()};
  buffer.clear_stale();
  buffer.add_stale({&whole, 1});
  const std::vector<gfx::Rect> local = local_changes(changed, 0, 0);
  if (!local.empty()) add_areas(m_damage, local, whole, platform::kMostAreasShownApart);
  // The compositor has not taken the last commit: the buffer waits for it (commit_taken) or, should the
  // next frame come first, is composed in again.
  if (m_damage.empty()) return;
  if (m_untaken) {
    m_waiting = &buffer;
    return;
  }
  commit(buffer);
}

void OutputSurface::forget_frames() {
  m_waiting = nullptr;
  for (auto& buffer : m_buffers) {
    if (!buffer) continue;
    if (buffer->frame() != ShmBuffer::kBlack) buffer->set_frame(ShmBuffer::kUnknown);
    const gfx::Rect whole{0, 0, buffer->width(), buffer->height()};
    buffer->add_stale({&whole, 1});
  }
  m_whole_next = true;
}

}  // namespace mirte::wayland
