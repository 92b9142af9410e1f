#include "saver/saver_window.h"

#include <algorithm>
#include <span>
#include <utility>

#include "gfx/enlarge.h"
#include "saver/flock.h"

namespace mirte::saver {

SaverWindow::SaverWindow(platform::Platform& platform, Random& random)
    : m_platform(platform), m_random(random) {}

void SaverWindow::create(settings::SettingsStore& store) {
  // The window is maximised: the whole screen, or all of the window a host lent.
  const gfx::Rect client = m_platform.client_rect(m_window);
  m_width = std::max(client.width(), 0);
  m_height = std::max(client.height(), 0);
  m_scale = wanted_scale();

  m_platform.show_cursor(false);
  m_cursor_hidden = true;

  const settings::Settings read = settings::read_settings(store, settings::kSaverDefaults);
  m_frame_period = read.speed;
  m_background = background_from_stored(read.background);
  gfx::Bitmap desktop = desktop_picture();

  m_pointer_reference = {};
  m_frames_shown = 0;

  // Black from the start: a surface is handed out black.
  m_surface = m_platform.surface(m_window, m_width, m_height);
  m_scene.emplace(m_background, flock_size(read.count), m_width, m_height, m_scale, std::move(desktop),
                  m_random);
}

std::int32_t SaverWindow::wanted_scale() const {
  const std::int32_t asked = m_scale_option > 0 ? m_scale_option : m_platform.window_scale(m_window);
  return std::clamp(asked, 1, gfx::kMaxScale);
}

// What the screen shows at the current size, for a desktop background only.
gfx::Bitmap SaverWindow::desktop_picture() {
  if (m_background != Background::desktop) return {};
  gfx::Bitmap picture(m_width, m_height);
  m_platform.capture_screen(m_window, picture);
  return picture;
}

void SaverWindow::destroy() {
  if (m_cursor_hidden) {
    m_platform.show_cursor(true);
    m_cursor_hidden = false;
  }
  if (m_scene) m_scene->release_desktop();
}

void SaverWindow::pointer_moved(std::int32_t x, std::int32_t y) {
  if (m_frames_shown < 2) m_pointer_reference = {x, y};
  if (m_frames_shown == kFramesToArm && x != m_pointer_reference.x && y != m_pointer_reference.y) close();
}

bool SaverWindow::on_event(const platform::Event& event) {
  // Events sent while the window is being created come before create_window has told us the window.
  if (m_window == 0) m_window = event.window;
  switch (event.type) {
    case platform::EventType::key_down:
    case platform::EventType::mouse_down:
    case platform::EventType::close_request:
    case platform::EventType::host_gone:
      close();
      return true;
    case platform::EventType::mouse_move:
      pointer_moved(event.x, event.y);
      return true;
    case platform::EventType::paint:
      // The window lost what it showed; the next frame presents all of it.
      m_present_whole = true;
      return true;
    case platform::EventType::resize:
      m_pending_size = gfx::Rect{0, 0, std::max(event.x, 0), std::max(event.y, 0)};
      return true;
  }
  return false;
}

// A new frame for a new window size, and the scene fitted to it.
void SaverWindow::apply_resize() {
  const gfx::Rect size = *m_pending_size;
  m_pending_size.reset();
  // A new scale (the window moved to another screen, or the system's setting changed) comes as a resize.
  const std::int32_t scale = wanted_scale();
  if (size.width() == m_width && size.height() == m_height && scale == m_scale) return;
  m_width = size.width();
  m_height = size.height();
  m_scale = scale;
  gfx::Bitmap desktop = desktop_picture();
  m_surface = m_platform.surface(m_window, m_width, m_height);
  m_scene->resize(m_width, m_height, m_scale, std::move(desktop), m_random);
  m_present_whole = true;
}

void SaverWindow::show_frame() {
  if (m_pending_size) apply_resize();
  if (!m_surface) return;
  if (m_scene->first_rows_drawable() && m_surface->present_first([this](gfx::View band, std::int32_t top) {
        m_scene->draw_first_rows(band, top);
      })) {
    m_present_whole = true;  // the next frame is composed in new memory, and shown whole
    return;
  }
  // The surface may hand out other memory for each frame, holding an earlier one: its age says which.
  const gfx::View pixels = m_surface->pixels();
  const std::vector<gfx::Rect>& changed = m_scene->compose(pixels, m_surface->age());
  m_surface->present(m_present_whole ? std::span<const gfx::Rect>() : std::span<const gfx::Rect>(changed));
  m_present_whole = false;
}

void SaverWindow::count_frame() {
  if (m_frames_shown < kFramesToArm) ++m_frames_shown;
}

std::optional<std::uint32_t> SaverWindow::tick(std::uint32_t now) {
  if (!m_scene) return std::nullopt;  // nothing to show before creation
  if (m_frame_period <= 0) {
    show_frame();
    count_frame();
    return now;
  }
  // The clock wraps at 2^32, so the time a frame has shown is an unsigned difference.
  const auto period = static_cast<std::uint32_t>(m_frame_period);
  if (m_showing) {
    if (now - m_shown_at < period) return m_shown_at + period;
    m_showing = false;
    count_frame();
    return now;
  }
  // The frame was due a period after the last one began. A step that comes late by less than half a period
  // (a wake-up past the millisecond, a wait for the display) keeps that time as the frame's start, so the
  // lateness is not carried into every later frame; a step later than that starts again from now: no frame
  // is made up, and none shows for less than half a period.
  const std::uint32_t due = m_shown_at + period;
  const bool on_time = m_shown_before && 2 * std::uint64_t{now - due} < period;
  m_shown_at = on_time ? due : now;
  m_shown_before = true;
  show_frame();
  m_showing = true;
  return m_shown_at + period;
}

}  // namespace mirte::saver
