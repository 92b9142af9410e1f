/*
 * Simulates a windowing platform in memory, on a clock that advances when a frame is presented or
 * a wait blocks. Scheduled events sit in a queue ordered by due time; waiting moves the clock
 * towards them, and dispatching hands the due ones to their windows' sinks. Creating or showing a
 * window also delivers scripted events before the call returns. Calls, delivered and dropped
 * events and presented frames are recorded, so that a run can be inspected afterwards.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>

#include "gfx/canvas.h"

namespace mirte::headless {

HeadlessPlatform::HeadlessPlatform(std::int32_t width, std::int32_t height, std::uint32_t clock_start)
    : m_width(width), m_height(height), m_clock_start(clock_start), m_desktop(width, height) {}

// Events due at the same time keep their posting order, because the growing order number breaks
// the tie. Dispatching and waiting rely on the earliest event being at the front.
void HeadlessPlatform::post_at(std::uint64_t at, const Event& event) {
  const Scheduled item{at, m_posted++, event};
  const auto later = std::upper_bound(m_queue.begin(), m_queue.end(), item, [](const auto& a, const auto& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  m_queue.insert(later, item);
}

// Adding a handle that is already known replaces its whole entry, sink and frame included.
void HeadlessPlatform::add_host_window(WindowHandle handle, const gfx::Rect& bounds) {
  HeadlessWindow w;
  w.bounds = bounds;
  m_windows.insert_or_assign(handle, std::move(w));
}

// Destroyed windows stay in the map and are still found here, so a caller must check `destroyed`
// as well as null.
HeadlessWindow* HeadlessPlatform::window(WindowHandle handle) {
  const auto it = m_windows.find(handle);
  return it == m_windows.end() ? nullptr : &it->second;
}

gfx::Rect HeadlessPlatform::screen_rect() {
  return {0, 0, m_width, m_height};
}

// The clock wraps at 2^32 like the system's tick count.
std::uint32_t HeadlessPlatform::tick_count() {
  // A start of 4294967290 with 10 ms elapsed reads as 4.
  return static_cast<std::uint32_t>(m_clock_start + m_elapsed);
}

// Another instance is known by a top-level window of the role's class, as on X11 and Windows: our own
// covering windows and parentless ones are top-level; adopted windows are someone else's.
bool HeadlessPlatform::instance_running(InstanceRole role) {
  const std::string_view class_name = window_class(role);
  m_calls.push_back("find " + std::string(class_name));
  for (const auto& [handle, w] : m_windows) {
    const bool top_level = w.window_spec.placement == Placement::cover_screen ||
                           (w.window_spec.placement == Placement::child && w.window_spec.host == 0);
    if (!w.destroyed && top_level && w.window_spec.class_name == class_name) return true;
  }
  return std::find(m_foreign_classes.begin(), m_foreign_classes.end(), class_name) != m_foreign_classes.end();
}

void HeadlessPlatform::show_error_box(std::string_view title, std::string_view text) {
  m_calls.push_back("error_box");
  m_error_boxes.push_back({std::string(title), std::string(text)});
}

std::optional<WindowHandle> HeadlessPlatform::create_window(const WindowSpec& window_spec, EventSink* sink,
                                                            PlatformError& error) {
  m_calls.push_back("create " + window_spec.class_name + " host " + std::to_string(window_spec.host));
  m_window_requests.push_back(window_spec);
  // A scripted failure is used up by one call: clearing the description lets the next creation go
  // ahead. The request has been recorded by then, so failed attempts show up too.
  if (!m_fail_description.empty()) {
    error = {"headless", 1, m_fail_description};
    m_fail_description.clear();
    return std::nullopt;
  }
  // Adopting a window needs a live host whatever the handle, while a child with host 0 is
  // parentless and looks nothing up.
  const bool needs_host = window_spec.placement == Placement::adopt_window ||
                          (window_spec.placement == Placement::child && window_spec.host != 0);
  HeadlessWindow* host = needs_host ? window(window_spec.host) : nullptr;
  if (needs_host && (host == nullptr || host->destroyed)) {
    error = {"headless", 1400, "no window " + std::to_string(window_spec.host)};
    return std::nullopt;
  }
  WindowHandle handle = window_spec.host;
  if (window_spec.placement == Placement::adopt_window) {
    // The host's window stays what it is; we only draw into it and hear its events.
    host->adopted = true;
    host->sink = sink;
  } else {
    HeadlessWindow w;
    w.window_spec = window_spec;
    w.sink = sink;
    // An adopted root gets an entry and handle of its own, yet destroy_window will hand it back
    // like any adopted window.
    w.adopted = window_spec.placement == Placement::adopt_root;
    // A child fills its parent's client area; everything else starts as large as the screen.
    w.bounds = host ? gfx::Rect{0, 0, host->bounds.width(), host->bounds.height()} : screen_rect();
    while (m_windows.contains(m_next_handle)) ++m_next_handle;  // past the test's host windows
    handle = m_next_handle++;
    m_windows.emplace(handle, std::move(w));
  }
  // The sink runs before the caller has received the handle, so it must cope with events for a
  // window its creator does not know yet.
  deliver_now(handle, m_on_create);
  return handle;
}

void HeadlessPlatform::show_window(WindowHandle handle, bool show) {
  m_calls.push_back("show " + std::to_string(handle) + (show ? " on" : " off"));
  HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return;
  w->shown = show;
  if (show) deliver_now(handle, m_on_show);
}

std::optional<gfx::Rect> HeadlessPlatform::window_rect(WindowHandle handle) {
  m_calls.push_back("rect " + std::to_string(handle));
  const HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return std::nullopt;
  return w->bounds;
}

gfx::Rect HeadlessPlatform::client_rect(WindowHandle handle) {
  const HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return {};
  return {0, 0, w->bounds.width(), w->bounds.height()};
}

std::int32_t HeadlessPlatform::window_scale(WindowHandle window) {
  (void)window;
  return m_scale;
}

void HeadlessPlatform::set_window_bounds(WindowHandle handle, const gfx::Rect& bounds) {
  m_calls.push_back("bounds " + std::to_string(handle) + " " + std::to_string(bounds.left) + " " +
                    std::to_string(bounds.top) + " " + std::to_string(bounds.right) + " " +
                    std::to_string(bounds.bottom));
  // No resize event follows from this change; a sink hears of the new size only through an event
  // posted or scripted for it.
  if (HeadlessWindow* w = window(handle); w && !w->destroyed) w->bounds = bounds;
}

// An adopted window is handed back, not destroyed: it belongs to its host.
void HeadlessPlatform::destroy_window(WindowHandle handle) {
  m_calls.push_back("destroy " + std::to_string(handle));
  HeadlessWindow* w = window(handle);
  if (w == nullptr) return;
  // With the sink gone, events still queued for this handle are recorded as undelivered. The entry
  // itself stays, so its last frame and counts can still be read.
  w->sink = nullptr;
  if (w->adopted) {
    w->adopted = false;
  } else {
    w->destroyed = true;
  }
}

Surface* HeadlessPlatform::surface(WindowHandle handle, std::int32_t width, std::int32_t height) {
  HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return nullptr;
  // The window owns its surface and keeps it between calls, so asking again gives the same object,
  // resized.
  if (!w->surface) w->surface = std::make_unique<HeadlessSurface>(*this, handle);
  w->surface->resize(width, height);
  return w->surface.get();
}

void HeadlessSurface::present(std::span<const gfx::Rect> changed) {
  m_presented = true;
  m_platform.present(m_window, m_pixels, changed);
}

// Works only before anything was presented and on a surface that is not empty. With bands of 64
// rows, a height of 150 would be painted at 0, 64 and 128, the last band 22 rows high. The result
// goes to the window, not into m_pixels.
bool HeadlessSurface::present_first(const RowPainter& paint) {
  if (m_presented || m_pixels.width() <= 0 || m_pixels.height() <= 0) return false;
  m_presented = true;
  gfx::Bitmap picture(m_pixels.width(), m_pixels.height());
  gfx::Bitmap band(m_pixels.width(), kFirstBandRows);
  for (std::int32_t top = 0; top < picture.height(); top += kFirstBandRows) {
    const std::int32_t rows = std::min(kFirstBandRows, picture.height() - top);
    // The band still holds the previous rows, which would show through wherever the painter leaves
    // pixels untouched.
    gfx::fill_black(band, band.bounds());
    const gfx::View rows_view(band.row(0), band.width(), rows, band.width());
    paint(rows_view, top);
    gfx::draw(picture, rows_view, 0, top);
  }
  // An empty list of changes stands for the whole frame.
  m_platform.present(m_window, picture, {});
  return true;
}

void HeadlessPlatform::present(WindowHandle handle, gfx::ConstView frame,
                               std::span<const gfx::Rect> changed) {
  // The cost is charged before the window is looked up, so presenting to a missing window takes
  // time too.
  m_elapsed += m_present_cost;
  HeadlessWindow* w = window(handle);
  if (w == nullptr || w->destroyed) return;
  ++w->presents;
  w->last_changed.assign(changed.begin(), changed.end());
  const bool same_size = w->frame.width() == frame.width() && w->frame.height() == frame.height();
  const gfx::Rect whole = frame.bounds();
  // After a size change the kept frame is replaced by a new black one, which the listed rectangles
  // alone might not fill, so everything is copied. last_changed still holds the list as it was
  // passed.
  if (changed.empty() || !same_size) {
    ++w->whole_presents;
    w->frame = gfx::Bitmap(frame.width(), frame.height());
    // The span points at `whole`, which must therefore outlive this block.
    changed = std::span<const gfx::Rect>(&whole, 1);
  }
  for (const gfx::Rect& r : changed) gfx::copy_rect(frame, w->frame, r);
}

// An adopted window's host may have left a screenshot; otherwise the desktop as it is.
bool HeadlessPlatform::capture_screen(WindowHandle handle, gfx::Bitmap& into) {
  ++m_captures;
  m_capture_windows.push_back(handle);
  // One shown window is enough: a capture counts once however many are visible.
  for (const auto& [other, shown] : m_windows) {
    if (shown.shown && !shown.destroyed) {
      ++m_captures_over_own_window;
      break;
    }
  }
  const HeadlessWindow* w = window(handle);
  const bool from_host = w && w->adopted && !w->host_screenshot.empty();
  // `into` keeps its size; where the source is smaller, its pixels stay as they were.
  gfx::copy_rect(from_host ? w->host_screenshot : m_desktop, into, into.bounds());
  return true;
}

void HeadlessPlatform::show_cursor(bool show) {
  m_calls.push_back(show ? "cursor on" : "cursor off");
  // A counter rather than a flag: two hides need two shows to balance.
  m_cursor_count += show ? 1 : -1;
}

bool HeadlessPlatform::event_ready() const {
  return !m_queue.empty() && m_queue.front().at <= m_elapsed;
}

void HeadlessPlatform::dispatch_events() {
  ++m_dispatch_calls;
  while (event_ready()) {
    // Copied and removed before delivery, because the sink may post events and so change the
    // queue. Those already due are handled by this same loop.
    const Scheduled item = m_queue.front();
    m_queue.erase(m_queue.begin());
    deliver(item.event, false);
  }
}

// Hands the event to its window's sink; events for windows that are gone, or have no sink, are dropped.
void HeadlessPlatform::deliver(const Event& event, bool synchronous) {
  // The time is taken before the sink runs, but the record is appended after it. Events delivered
  // synchronously from inside the sink therefore come earlier in m_dispatched than the event that
  // caused them.
  DispatchedEvent record{m_elapsed, event, false, false, synchronous};
  HeadlessWindow* w = window(event.window);
  if (w != nullptr && !w->destroyed && w->sink != nullptr) {
    record.delivered = true;
    record.handled = w->sink->on_event(event);
  }
  m_dispatched.push_back(record);
}

// The scripted synchronous events for a window that has a sink.
void HeadlessPlatform::deliver_now(WindowHandle handle, const std::vector<EventType>& types) {
  const HeadlessWindow* w = window(handle);
  if (w == nullptr || w->sink == nullptr) return;
  for (const EventType type : types) {
    Event event{type, handle, 0, 0, 0};
    if (type == EventType::resize) {
      // Read afresh for each resize, so a size set by the sink during an earlier event of the list
      // is the one reported.
      const gfx::Rect client = client_rect(handle);
      event.x = client.width();
      event.y = client.height();
    }
    deliver(event, true);
  }
}

// Blocking, as a real backend does: the clock jumps to the next event or to the deadline.
void HeadlessPlatform::wait_for_event(std::uint32_t timeout_ms) {
  ++m_waits;
  if (event_ready()) return;
  const std::uint64_t deadline = m_elapsed + timeout_ms;
  // At 100 with a timeout of 50, an event due at 120 moves the clock to 120, one due at 400 to
  // 150. The clock cannot go back, since an event already due returned above.
  m_elapsed = m_queue.empty() ? deadline : std::min(m_queue.front().at, deadline);
}

}  // namespace mirte::headless
