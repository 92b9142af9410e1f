// Events of the X11 platform: X events turned into portable ones, the blocking wait, and the
// termination signals that saver hosts send.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/x11_platform.h"

namespace mirte::x11 {
namespace {

// How long a window may take to close after SIGTERM or SIGINT before the process ends without it.
constexpr std::uint32_t kSignalGraceMs = 1000;

}  // namespace

// Takes in waiting termination signals and asks every window to close, through its sink.
void X11Platform::read_signals() {
  if (!m_signals.take_in()) return;
  if (!m_signal_tick) m_signal_tick = tick_count();
  // A sink may end its window's life; ask each window still there.
  std::vector<Window> windows;
  for (const auto& [window, state] : m_windows) windows.push_back(window);
  for (const Window window : windows) deliver(window, {platform::EventType::close_request, window, 0, 0, 0});
}

// Hands an event to the sink of its window, if the window is still ours and has one.
void X11Platform::deliver(Window window, const platform::Event& event) {
  const auto found = m_windows.find(window);
  if (found != m_windows.end() && found->second.sink) found->second.sink->on_event(event);
}

// Restores what we changed on the server and ends the process: for a window that did not close in
// time after a termination signal (a very long frame period, say).
void X11Platform::end_now() {
  if (m_guard) m_guard->restore();
  XUngrabKeyboard(m_display, CurrentTime);
  XUngrabPointer(m_display, CurrentTime);
  XSync(m_display, False);
  std::_Exit(0);
}

void X11Platform::dispatch_events() {
  grab_when_shown(false);
  for (auto& [window, state] : m_windows) {
    if (!state.pointer_arrival) continue;
    const auto [x, y] = *state.pointer_arrival;
    state.pointer_arrival.reset();
    deliver(window, {platform::EventType::mouse_move, static_cast<platform::WindowHandle>(window), x, y, 0});
  }
  read_signals();
  while (XPending(m_display) > 0) {
    XEvent event;
    XNextEvent(m_display, &event);
    translate(event);
  }
}

// A waiting signal makes its descriptor readable, so the poll wakes for it as for X events.
void X11Platform::wait_for_event(std::uint32_t timeout_ms) {
  grab_when_shown(true);
  if (m_signal_tick && tick_count() - *m_signal_tick >= kSignalGraceMs) end_now();
  if (XPending(m_display) > 0) return;
  if (m_signal_tick) timeout_ms = std::min(timeout_ms, kSignalGraceMs);
  pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_signals.fd(), POLLIN, 0}};
  poll(fds, m_signals.fd() >= 0 ? 2 : 1, timeout_ms > 0x7FFFFFFFu ? -1 : static_cast<int>(timeout_ms));
}

// Turns one X event into the portable event of the window it concerns, if any, for that window's sink.
void X11Platform::translate(const XEvent& event) {
  using platform::EventType;
  const Window window = event.xany.window;
  auto emit = [&](EventType type, Window target, std::int32_t x = 0, std::int32_t y = 0,
                  std::uint32_t code = 0) {
    deliver(target, {type, target, x, y, code});
  };
  if (event.type == DestroyNotify) {
    // A host's window, or one of ours destroyed by someone else (ours leave the map before we
    // destroy them ourselves), went away.
    const Window gone = event.xdestroywindow.window;
    for (const auto& [ours, state] : m_windows) {
      if (gone == ours || gone == state.watched_parent) {
        emit(EventType::host_gone, ours);
        return;
      }
    }
    return;
  }
  if (event.type == ConfigureNotify && window == DefaultRootWindow(m_display)) {
    // The screen changed size: our full-screen windows follow, and report it when the server has.
    for (const auto& [ours, state] : m_windows) {
      if (state.covers_screen) {
        XMoveResizeWindow(m_display, ours, 0, 0, static_cast<unsigned>(event.xconfigure.width),
                          static_cast<unsigned>(event.xconfigure.height));
      }
    }
    return;
  }
  if (event.type == PropertyNotify && window == DefaultRootWindow(m_display) &&
      event.xproperty.atom == m_resource_manager) {
    resources_changed();
    return;
  }
  auto found = m_windows.find(window);
  if (found == m_windows.end()) return;
  WindowState& state = found->second;
  // The server has read a frame's shared image (its drawable stands where other events name the window).
  if (state.surface && state.surface->take_completion(event)) return;
  switch (event.type) {
    case KeyPress:
      emit(EventType::key_down, window, 0, 0, event.xkey.keycode);
      break;
    case ButtonPress:
      emit(EventType::mouse_down, window, event.xbutton.x, event.xbutton.y, event.xbutton.button);
      break;
    case MotionNotify:
      emit(EventType::mouse_move, window, event.xmotion.x, event.xmotion.y);
      break;
    case Expose:
      if (state.surface) state.surface->invalidate();
      if (event.xexpose.count == 0) emit(EventType::paint, window);
      break;
    case ConfigureNotify:
      if (event.xconfigure.width != state.width || event.xconfigure.height != state.height) {
        state.width = event.xconfigure.width;
        state.height = event.xconfigure.height;
        if (state.surface) state.surface->invalidate();
        emit(EventType::resize, window, state.width, state.height);
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == m_wm_protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == m_wm_delete) {
        emit(EventType::close_request, window);
      }
      break;
    default:
      break;
  }
}

}  // namespace mirte::x11
