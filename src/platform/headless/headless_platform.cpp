#include "platform/headless/headless_platform.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace mirte::platform::headless {

HeadlessPlatform::HeadlessPlatform(std::int32_t width, std::int32_t height, std::uint32_t clock_start)
    : m_width(width), m_height(height), m_clock_start(clock_start), m_desktop(width, height) {}

void HeadlessPlatform::post_at(std::uint64_t at, const Event& event) {
  const Scheduled item{at, m_posted++, event};
  const auto later = std::upper_bound(m_queue.begin(), m_queue.end(), item, [](const auto& a, const auto& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  m_queue.insert(later, item);
}

HeadlessWindow* HeadlessPlatform::window(WindowHandle handle) {
  const auto it = m_windows.find(handle);
  return it == m_windows.end() ? nullptr : &it->second;
}

gfx::Rect HeadlessPlatform::screen_rect() {
  return {0, 0, m_width, m_height};
}

// The clock wraps at 2^32 like the system's tick count.
std::uint32_t HeadlessPlatform::tick_count() {
  return static_cast<std::uint32_t>(m_clock_start + m_elapsed);
}

bool HeadlessPlatform::find_top_level_window(std::string_view class_name) {
  for (const auto& [handle, w] : m_windows) {
    if (!w.destroyed && w.window_spec.parent == 0 && w.window_spec.class_name == class_name) return true;
  }
  return std::find(m_foreign_classes.begin(), m_foreign_classes.end(), class_name) != m_foreign_classes.end();
}

void HeadlessPlatform::show_error_box(std::string_view title, std::string_view text) {
  m_error_boxes.push_back({std::string(title), std::string(text)});
}

std::optional<WindowHandle> HeadlessPlatform::create_window(const WindowSpec& window_spec, PlatformError& error) {
  if (!m_fail_message.empty()) {
    error = {1, "Headless: " + m_fail_message};
    m_fail_message.clear();
    return std::nullopt;
  }
  if (window_spec.parent != 0) {
    const HeadlessWindow* parent = window(window_spec.parent);
    if (parent == nullptr || parent->destroyed) {
      error = {1400, "Headless: no window " + std::to_string(window_spec.parent)};
      return std::nullopt;
    }
  }
  HeadlessWindow w;
  w.window_spec = window_spec;
  if (window_spec.covers_screen) w.bounds = screen_rect();
  const WindowHandle handle = m_next_handle++;
  m_windows.emplace(handle, std::move(w));
  return handle;
}

void HeadlessPlatform::show_window(WindowHandle handle, bool show) {
  if (HeadlessWindow* w = window(handle); w && !w->destroyed) w->shown = show;
}

std::optional<gfx::Rect> HeadlessPlatform::window_rect(WindowHandle handle) {
  const HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return std::nullopt;
  return w->bounds;
}

void HeadlessPlatform::set_window_bounds(WindowHandle handle, const gfx::Rect& bounds) {
  if (HeadlessWindow* w = window(handle); w && !w->destroyed) w->bounds = bounds;
}

void HeadlessPlatform::destroy_window(WindowHandle handle) {
  if (HeadlessWindow* w = window(handle)) w->destroyed = true;
}

void HeadlessPlatform::present(WindowHandle handle, const gfx::Bitmap& frame,
                               std::span<const gfx::Rect> changed) {
  m_elapsed += m_present_cost;
  HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return;
  ++w->presents;
  w->last_changed.assign(changed.begin(), changed.end());
  const bool same_size = w->frame.width() == frame.width() && w->frame.height() == frame.height();
  if (changed.empty() || !same_size) {
    ++w->whole_presents;
    w->frame = frame;
    return;
  }
  for (const gfx::Rect& r : changed) gfx::copy_rect(frame, w->frame, r);
}

bool HeadlessPlatform::capture_screen(gfx::Bitmap& into) {
  ++m_captures;
  for (const auto& [handle, w] : m_windows) {
    if (w.shown && !w.destroyed) {
      ++m_captures_over_own_window;
      break;
    }
  }
  gfx::copy_rect(m_desktop, into, into.bounds());
  return true;
}

void HeadlessPlatform::show_cursor(bool show) {
  m_cursor_count += show ? 1 : -1;
}

void HeadlessPlatform::close_input_method_status(WindowHandle) {
  ++m_input_method_closes;
}

void HeadlessPlatform::hide_application_window() {
  ++m_application_window_hides;
}

bool HeadlessPlatform::event_ready() const {
  return !m_queue.empty() && m_queue.front().at <= m_elapsed;
}

void HeadlessPlatform::dispatch_events(EventSink& sink) {
  ++m_dispatch_calls;
  while (event_ready()) {
    const Scheduled item = m_queue.front();
    m_queue.erase(m_queue.begin());
    const bool handled = sink.on_event(item.event);
    m_dispatched.push_back({m_elapsed, item.event, handled});
  }
}

// Blocking, as a real backend does: the clock jumps to the next event or to the deadline.
void HeadlessPlatform::wait_for_event(std::uint32_t timeout_ms) {
  ++m_waits;
  if (event_ready()) return;
  const std::uint64_t deadline = m_elapsed + timeout_ms;
  m_elapsed = m_queue.empty() ? deadline : std::min(m_queue.front().at, deadline);
}

}  // namespace mirte::platform::headless
