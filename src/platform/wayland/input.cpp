// Input on Wayland: the seat's keyboard and pointer, turned into the saver's portable events. Which of
// them close the saver is the portable code's business; here positions become the saver's coordinates.
#include <unistd.h>

#include <cmath>

#include "platform/wayland/wayland_platform.h"

namespace mirte::wayland {

void WaylandPlatform::on_seat_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  // Listener tables grow with each libwayland: events of later versions than we bind stay null.
  static const wl_pointer_listener pointer_listener = [] {
    wl_pointer_listener listener{};
    listener.enter = &on_pointer_enter;
    listener.leave = &on_pointer_leave;
    listener.motion = &on_pointer_motion;
    listener.button = &on_pointer_button;
    listener.axis = &on_pointer_axis;
    return listener;
  }();
  static const wl_keyboard_listener keyboard_listener = [] {
    wl_keyboard_listener listener{};
    listener.keymap = &on_keyboard_keymap;
    listener.enter = &on_keyboard_enter;
    listener.leave = &on_keyboard_leave;
    listener.key = &on_keyboard_key;
    listener.modifiers = &on_keyboard_modifiers;
    listener.repeat_info = &on_keyboard_repeat_info;
    return listener;
  }();
  auto* self = static_cast<WaylandPlatform*>(data);
  // Devices come and go (a virtual keyboard exists only while its program runs): follow them.
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && !self->m_pointer) {
    self->m_pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->m_pointer, &pointer_listener, self);
  } else if (!pointer && self->m_pointer) {
    wl_pointer_release(self->m_pointer);
    self->m_pointer = nullptr;
    self->m_pointer_surface = nullptr;
    self->m_pointer_base.reset();
  }
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && !self->m_keyboard) {
    self->m_keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->m_keyboard, &keyboard_listener, self);
  } else if (!keyboard && self->m_keyboard) {
    wl_keyboard_release(self->m_keyboard);
    self->m_keyboard = nullptr;
  }
}

void WaylandPlatform::on_seat_name(void*, wl_seat*, const char*) {}

// The cursor over our surfaces is no cursor at all while the saver hides it.
void WaylandPlatform::hide_pointer() {
  if (m_pointer && m_pointer_surface && m_cursor_count < 0)
    wl_pointer_set_cursor(m_pointer, m_enter_serial, nullptr, 0, 0);
}

void WaylandPlatform::show_cursor(bool show) {
  m_cursor_count += show ? 1 : -1;
  // Shown again, the compositor's own cursor returns as soon as our surfaces go.
  hide_pointer();
}

// The pointer as the saver sees it is one path in the window's pixels that moves only when the pointer
// does. Its arrival on our surfaces (the first enter, where the seat had a pointer when the window was
// made) is its place; from then on only motion moves it, by how far the pointer went in the layout. So a
// re-entry after an output change, a compositor's motion to where the pointer already was, or an output's
// new scale or place moves it not at all, and is not reported; a pointer that comes later (a device
// plugged in) starts where the saver's rule assumes it rests.
void WaylandPlatform::on_pointer_enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                                       wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandPlatform*>(data);
  const Output* output = self->output_of(surface);
  if (!output) return;
  self->m_enter_serial = serial;
  self->m_pointer_surface = surface;
  self->hide_pointer();
  const PointerPlace place{output->x + wl_fixed_to_double(x), output->y + wl_fixed_to_double(y)};
  if (self->m_arrival_pending) {
    self->m_arrival_pending = false;
    self->m_pointer_at = {(place.x - self->m_area.left) * self->m_scale,
                          (place.y - self->m_area.top) * self->m_scale};
    self->report_pointer(true);
  }
  self->m_pointer_base = place;
}

void WaylandPlatform::on_pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandPlatform*>(data);
  if (self->m_pointer_surface == surface) self->m_pointer_surface = nullptr;
}

void WaylandPlatform::on_pointer_motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandPlatform*>(data);
  const Output* output = self->output_of(self->m_pointer_surface);
  if (!output) return;
  const PointerPlace place{output->x + wl_fixed_to_double(x), output->y + wl_fixed_to_double(y)};
  if (self->m_pointer_base) {
    self->m_pointer_at.x += (place.x - self->m_pointer_base->x) * self->m_scale;
    self->m_pointer_at.y += (place.y - self->m_pointer_base->y) * self->m_scale;
    self->report_pointer(false);
  }
  self->m_pointer_base = place;
}

// Tells the saver where the pointer is when that is somewhere new to it (`always`: its arrival).
void WaylandPlatform::report_pointer(bool always) {
  const std::array<std::int32_t, 2> at = {static_cast<std::int32_t>(std::floor(m_pointer_at.x)),
                                          static_cast<std::int32_t>(std::floor(m_pointer_at.y))};
  if (!always && m_reported_pointer == at) return;
  m_reported_pointer = at;
  emit(platform::EventType::mouse_move, at[0], at[1]);
}

void WaylandPlatform::on_pointer_button(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                        std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<WaylandPlatform*>(data);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED && self->m_pointer_surface) {
    self->emit(platform::EventType::mouse_down, 0, 0, button);
  }
}

void WaylandPlatform::on_pointer_axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}

// The keymap is of no use to us (any key closes the saver), but its descriptor is ours to close.
void WaylandPlatform::on_keyboard_keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
  close(fd);
}

// Keys already down when the focus arrives were pressed before the saver showed: not presses for it.
void WaylandPlatform::on_keyboard_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void WaylandPlatform::on_keyboard_leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}

// Key codes are the kernel's; adding 8 makes them the X key codes the other backend reports.
void WaylandPlatform::on_keyboard_key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                                      std::uint32_t key, std::uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
    static_cast<WaylandPlatform*>(data)->emit(platform::EventType::key_down, 0, 0, key + 8);
}

void WaylandPlatform::on_keyboard_modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                                            std::uint32_t, std::uint32_t) {}
void WaylandPlatform::on_keyboard_repeat_info(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace mirte::wayland
