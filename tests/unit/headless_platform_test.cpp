/*
 * Drives the in-memory platform through its public calls and checks what a program under test
 * would see, with no real screen, clock or input. Events are posted for a time on a simulated
 * clock, which moves in waits and advances; dispatching then hands the events that are due to the
 * sink given when their window was created. Pictures take a similar path: pixels drawn in a
 * window's surface reach its frame through present. Beside these results the platform keeps
 * records of calls, dispatched events, captures and window requests, and the tests read them back.
 * Handles are given out in order, so several expectations depend on the order of creation.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/canvas.h"

namespace mirte::headless {
namespace {

// Keeps a copy of each event its window gets, in order of arrival. Its answer is false for mouse
// moves alone, so a test can tell from the platform's record that the sink's return value was
// kept.
struct Recorder : EventSink {
  std::vector<Event> seen;
  bool on_event(const Event& e) override {
    seen.push_back(e);
    return e.type != EventType::mouse_move;  // left to the default handling
  }
};

// The default window is 1, the handle a new platform gives its first window when no host has taken
// that number. The key code serves as a label to recognise the event by.
Event key(std::uint32_t code, WindowHandle window = 1) {
  return {EventType::key_down, window, 0, 0, code};
}

// The class name is the one instance_running(InstanceRole::saver) looks for, so creating this
// window also makes a saver count as running.
const WindowSpec kSaver{"TSCRForm", "SCRForm", Placement::cover_screen, 0};

// The start value lies 0x10 below the 32-bit wrap: waiting 0x20 with nothing posted runs to the
// deadline and gives tick 0x10, while elapsed() still counts 0x20 from the start. Reading the
// clock twice must not move it.
TEST(HeadlessPlatform, ClockWrapsAndMovesOnlyWhenWaitedOnOrAdvanced) {
  HeadlessPlatform p(10, 10, 0xFFFFFFF0u);
  EXPECT_EQ(p.tick_count(), 0xFFFFFFF0u);
  EXPECT_EQ(p.tick_count(), 0xFFFFFFF0u);
  p.wait_for_event(0x20);
  EXPECT_EQ(p.tick_count(), 0x10u);
  EXPECT_EQ(p.elapsed(), 0x20u);
  p.advance(5);
  EXPECT_EQ(p.tick_count(), 0x15u);
}

// Posting times count from the platform's start, waits from the present moment. The clock here
// goes 0, 10, 10, 15, 16: two events at 10, a wait of 5 that ends before anything is due, then the
// late-posted event at 16.
TEST(HeadlessPlatform, EventsArriveAtTheirTimesInPostingOrder) {
  HeadlessPlatform p(10, 10);
  // Posted out of time order on purpose: the two events at 10 must overtake this one, and keep
  // their own order between themselves.
  p.post_at(30, key(3));
  p.post_at(10, key(1));
  p.post_at(10, key(2));
  Recorder r;
  PlatformError error;
  ASSERT_EQ(p.create_window(kSaver, &r, error), 1u);
  p.dispatch_events();
  EXPECT_TRUE(r.seen.empty()) << "nothing is due at 0";

  p.wait_for_event(100);  // wakes at the first event, not at the deadline
  EXPECT_EQ(p.elapsed(), 10u);
  p.wait_for_event(100);  // an event is waiting: returns at once
  EXPECT_EQ(p.elapsed(), 10u);
  p.dispatch_events();
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].code, 1u);
  EXPECT_EQ(r.seen[1].code, 2u);

  p.wait_for_event(5);  // the deadline comes first
  EXPECT_EQ(p.elapsed(), 15u);
  p.post_after(1, key(4));  // due at 16, before the one at 30
  p.wait_for_event(100);
  p.dispatch_events();
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[2].code, 4u);
  // The event at 30 is still queued, since the last wait stopped at 16.
  EXPECT_EQ(p.pending_events(), 1u);
  ASSERT_EQ(p.dispatched().size(), 3u);
  EXPECT_EQ(p.dispatched()[2].at, 16u);
  // Counts calls, not time passed: the wait that returned at once is one of the four.
  EXPECT_EQ(p.waits(), 4);
}

// The surface is a drawing buffer apart from the window's frame. Filling it with a second colour
// and presenting two rectangles shows which pixels were copied, as the rest of the frame must keep
// the first colour.
TEST(HeadlessPlatform, SurfacePresentsOnlyTheChangedRectangles) {
  HeadlessPlatform p(8, 6);
  PlatformError error;
  const WindowHandle w = *p.create_window(kSaver, nullptr, error);
  Surface* surface = p.surface(w, 8, 6);
  ASSERT_NE(surface, nullptr);
  gfx::fill(surface->pixels(), {0, 0, 8, 6}, 0x111111);
  // An empty list on a new surface shows all of it; this is the one present counted as whole
  // below.
  surface->present({});
  EXPECT_EQ(p.window(w)->frame, surface->pixels());

  gfx::fill(surface->pixels(), {0, 0, 8, 6}, 0x222222);
  // Right and bottom edges are exclusive, so the first rectangle covers two pixels, (1,1) and
  // (2,1). The second runs past the 8 x 6 picture and must be cut to columns 6 and 7, rows 4 and
  // 5.
  const gfx::Rect changed[] = {{1, 1, 3, 2}, {6, 4, 20, 20}};
  surface->present(changed);
  const gfx::Bitmap& shown = p.window(w)->frame;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool in = (x >= 1 && x < 3 && y == 1) || (x >= 6 && y >= 4);
      ASSERT_EQ(shown.at(x, y), in ? 0x222222u : 0x111111u) << x << "," << y;
    }
  }
  EXPECT_EQ(p.window(w)->presents, 2);
  EXPECT_EQ(p.window(w)->whole_presents, 1);

  // Asked again, at another size: black, and shown whole whatever the list says.
  surface = p.surface(w, 9, 6);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->pixels(), gfx::Bitmap(9, 6));
  surface->present(changed);
  // The frame takes the new width too: it was 8 x 6 and must now equal a black 9 x 6 picture,
  // though the list names only parts of it.
  EXPECT_EQ(p.window(w)->frame, gfx::Bitmap(9, 6));
  // Asked again at the same size: black again.
  gfx::fill(surface->pixels(), {0, 0, 9, 6}, 0x333333);
  EXPECT_EQ(p.surface(w, 9, 6)->pixels(), gfx::Bitmap(9, 6));

  // No surface for a window that is not ours, or no more.
  EXPECT_EQ(p.surface(w + 100, 8, 6), nullptr);
  p.destroy_window(w);
  EXPECT_EQ(p.surface(w, 8, 6), nullptr);
}

// Follows one platform through a series of windows, so each search result depends on which windows
// still exist at that point. A search counts top-level windows of the exact class, the program's
// own or foreign, but neither children nor adopted windows.
TEST(HeadlessPlatform, WindowsByClassAndPlacement) {
  HeadlessPlatform p(100, 50);
  PlatformError error;
  p.add_foreign_window("tscrform");
  EXPECT_FALSE(p.instance_running(InstanceRole::saver)) << "class names match exactly";
  const WindowHandle saver = *p.create_window(kSaver, nullptr, error);
  EXPECT_TRUE(p.instance_running(InstanceRole::saver));
  EXPECT_EQ(*p.window_rect(saver), (gfx::Rect{0, 0, 100, 50}));
  EXPECT_EQ(p.client_rect(saver), (gfx::Rect{0, 0, 100, 50}));

  const WindowHandle child = *p.create_window({"TPrev", "Prev", Placement::child, saver}, nullptr, error);
  EXPECT_FALSE(p.instance_running(InstanceRole::preview)) << "child windows are not searched";
  EXPECT_EQ(p.client_rect(child), (gfx::Rect{0, 0, 100, 50})) << "a child fills its parent";
  p.set_window_bounds(child, {5, 5, 25, 15});
  EXPECT_EQ(*p.window_rect(child), (gfx::Rect{5, 5, 25, 15}));
  // The client rectangle starts at 0,0 whatever the window's place: 25 - 5 by 15 - 5 gives 20 x
  // 10.
  EXPECT_EQ(p.client_rect(child), (gfx::Rect{0, 0, 20, 10}));

  // A refused window gives an empty result and fills in the error, whose message is built from the
  // backend's name and the failing handle.
  EXPECT_FALSE(p.create_window({"TPrev", "Prev", Placement::child, 999}, nullptr, error));
  EXPECT_EQ(error.backend, "headless");
  EXPECT_EQ(error.code, 1400u);
  EXPECT_EQ(error.message(), "headless: no window 999");

  // Adopting lends the host's own window: same handle, host's size, and it outlives the saver.
  const WindowHandle host = *p.create_window({"Host", "", Placement::child, 0}, nullptr, error);
  p.set_window_bounds(host, {10, 10, 40, 30});
  Recorder r;
  EXPECT_EQ(p.create_window({"TSCRForm", "SCRForm", Placement::adopt_window, host}, &r, error), host);
  EXPECT_TRUE(p.window(host)->adopted);
  EXPECT_EQ(p.client_rect(host), (gfx::Rect{0, 0, 30, 20}));
  // For an adopted window this only ends the loan: the mark is cleared and the window lives on.
  // The saver window destroyed further down, made by the platform itself, does go.
  p.destroy_window(host);
  EXPECT_FALSE(p.window(host)->destroyed);
  EXPECT_FALSE(p.window(host)->adopted);
  EXPECT_FALSE(p.create_window({"TSCRForm", "SCRForm", Placement::adopt_window, 0x7fffff}, &r, error));
  const WindowHandle root = *p.create_window({"TSCRForm", "SCRForm", Placement::adopt_root, 0}, &r, error);
  EXPECT_EQ(p.client_rect(root), (gfx::Rect{0, 0, 100, 50}));
  EXPECT_TRUE(p.instance_running(InstanceRole::saver)) << "still the first saver";

  // The adopted root still has the saver's class name at this point, so a search by name alone
  // would wrongly find it.
  p.destroy_window(saver);
  EXPECT_FALSE(p.instance_running(InstanceRole::saver)) << "an adopted window is no top-level window of ours";
  EXPECT_FALSE(p.window_rect(saver));
  EXPECT_EQ(p.client_rect(saver), gfx::Rect{});
  EXPECT_FALSE(p.create_window({"TPrev", "Prev", Placement::child, saver}, nullptr, error))
      << "a destroyed parent";

  p.add_foreign_window("TSCRForm");
  EXPECT_TRUE(p.instance_running(InstanceRole::saver));
}

// All events are due at 0 and so go out in posting order, which lets the checks use the posting
// index in dispatched(). That record also holds events that reached no sink, hence five entries
// for three deliveries.
TEST(HeadlessPlatform, EachEventGoesToItsWindowsSink) {
  HeadlessPlatform p(100, 50);
  PlatformError error;
  Recorder a, b;
  const WindowHandle wa = *p.create_window(kSaver, &a, error);
  const WindowHandle wb = *p.create_window({"TPrev", "Prev", Placement::child, 0}, &b, error);
  const WindowHandle quiet = *p.create_window({"Host", "", Placement::child, 0}, nullptr, error);
  p.post_at(0, key(1, wb));
  p.post_at(0, key(2, wa));
  p.post_at(0, key(3, quiet));
  p.post_at(0, key(4, 99));
  p.post_at(0, {EventType::mouse_move, wa, 3, 4, 0});
  p.dispatch_events();
  ASSERT_EQ(a.seen.size(), 2u);
  EXPECT_EQ(a.seen[0].code, 2u);
  ASSERT_EQ(b.seen.size(), 1u);
  EXPECT_EQ(b.seen[0].code, 1u);
  ASSERT_EQ(p.dispatched().size(), 5u);
  EXPECT_TRUE(p.dispatched()[0].delivered);
  EXPECT_FALSE(p.dispatched()[2].delivered) << "a window without a sink";
  EXPECT_FALSE(p.dispatched()[3].delivered) << "no such window";
  EXPECT_FALSE(p.dispatched()[4].handled) << "the sink's answer is kept";

  // Once destroyed, a window hears nothing more.
  p.destroy_window(wa);
  // Posting to a destroyed window is accepted; the event is dropped only when it is dispatched.
  p.post_at(0, key(5, wa));
  p.dispatch_events();
  EXPECT_EQ(a.seen.size(), 2u);
}

// Some events can reach the sink before create_window or show_window has returned, so a sink must
// be ready before its creator knows the handle. The event carries the handle itself, and a resize
// carries the client size in x and y.
TEST(HeadlessPlatform, SynchronousEventsInsideCreateAndShow) {
  HeadlessPlatform p(64, 48);
  p.deliver_on_create({EventType::resize, EventType::paint});
  p.deliver_on_show({EventType::paint});
  PlatformError error;
  Recorder r;
  const WindowHandle w = *p.create_window(kSaver, &r, error);
  ASSERT_EQ(r.seen.size(), 2u) << "before create_window returned";
  EXPECT_EQ(r.seen[0].type, EventType::resize);
  EXPECT_EQ(r.seen[0].window, w);
  EXPECT_EQ(r.seen[0].x, 64);
  EXPECT_EQ(r.seen[0].y, 48);
  EXPECT_EQ(r.seen[1].type, EventType::paint);
  p.show_window(w, true);
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[2].type, EventType::paint);
  p.show_window(w, false);
  EXPECT_EQ(r.seen.size(), 3u) << "hiding sends nothing";
  EXPECT_TRUE(p.dispatched()[0].synchronous);
  // Synchronous events are recorded in dispatched() with their own mark, but they do not pass
  // through dispatch_events().
  EXPECT_EQ(p.dispatch_calls(), 0);
  // A window without a sink takes none.
  EXPECT_TRUE(p.create_window({"Host", "", Placement::child, 0}, nullptr, error));
  // Still the two events from creating and the one from showing. Unlike a posted event, a
  // synchronous one for a window without a sink leaves no record.
  EXPECT_EQ(p.dispatched().size(), 3u);
}

TEST(HeadlessPlatform, CaptureCursorAndHousekeeping) {
  HeadlessPlatform p(4, 3);
  p.desktop().at(3, 2) = 0xABCDEF;
  // One bitmap is smaller than the 4 x 3 desktop and one larger, so only the shared area can be
  // copied.
  gfx::Bitmap small(2, 2), large(6, 5);
  gfx::fill(large, large.bounds(), 0x010101);
  EXPECT_TRUE(p.capture_screen(0, small));
  EXPECT_TRUE(p.capture_screen(0, large));
  EXPECT_EQ(large.at(3, 2), 0xABCDEFu);
  EXPECT_EQ(large.at(4, 2), 0x010101u) << "beyond the screen the bitmap is left alone";
  PlatformError error;
  const WindowHandle w = *p.create_window(kSaver, nullptr, error);
  p.capture_screen(w, small);
  p.show_window(w, true);
  p.capture_screen(w, small);
  EXPECT_EQ(p.captures(), 4);
  // Of the two captures made for this window only the second counts, because the window was not
  // yet shown at the first.
  EXPECT_EQ(p.captures_over_own_window(), 1);
  EXPECT_EQ(p.capture_windows(), (std::vector<WindowHandle>{0, 0, w, w}));

  // An adopted window whose host left a screenshot gets the screenshot; without one, the desktop.
  const WindowHandle host = *p.create_window({"Host", "", Placement::child, 0}, nullptr, error);
  p.window(host)->host_screenshot = gfx::Bitmap(4, 3);
  gfx::fill(p.window(host)->host_screenshot, {0, 0, 4, 3}, 0x123456);
  gfx::Bitmap shot(4, 3);
  p.capture_screen(host, shot);
  EXPECT_EQ(shot.at(0, 0), 0u) << "not lent yet: the desktop";
  p.create_window({"TSCRForm", "", Placement::adopt_window, host}, nullptr, error);
  p.capture_screen(host, shot);
  // The desktop holds 0xABCDEF at this very pixel, so the value proves that the picture came from
  // the host's screenshot.
  EXPECT_EQ(shot.at(3, 2), 0x123456u);
  p.show_cursor(false);
  p.show_cursor(false);
  p.show_cursor(true);
  // Showing and hiding add up rather than switch: two hides and one show leave -1, and the cursor
  // would need one more show to get back to 0.
  EXPECT_EQ(p.cursor_count(), -1);
}

// The log holds the calls whose order start-up cares about, each as it was made (whatever came of it);
// the clock, sizes, frames, captures and event pumping stay out of it.
TEST(HeadlessPlatform, CallLogAndWindowRequests) {
  // Refused and pointless calls are mixed in on purpose, such as a child of window 999 and hiding
  // that same window. Both must appear in the log, with handles written in decimal.
  HeadlessPlatform p(100, 50);
  PlatformError error;
  p.instance_running(InstanceRole::saver);
  const WindowHandle w = *p.create_window(kSaver, nullptr, error);
  EXPECT_FALSE(p.create_window({"TPrev", "Prev", Placement::child, 999}, nullptr, error));
  p.show_window(w, true);
  p.show_window(999, false);
  p.window_rect(w);
  p.set_window_bounds(w, {-1, 2, 30, 40});
  p.show_cursor(false);
  p.show_cursor(true);
  p.show_error_box("title", "text");
  p.destroy_window(w);
  // Not logged:
  p.screen_rect();
  p.tick_count();
  p.client_rect(w);
  p.surface(w, 100, 50);
  gfx::Bitmap shot(1, 1);
  p.capture_screen(w, shot);
  p.dispatch_events();
  p.wait_for_event(1);
  const std::vector<std::string> expected = {
      "find TSCRForm",
      "create TSCRForm host 0",
      "create TPrev host 999",
      "show 1 on",
      "show 999 off",
      "rect 1",
      "bounds 1 -1 2 30 40",
      "cursor off",
      "cursor on",
      "error_box",
      "destroy 1",
  };
  EXPECT_EQ(p.calls(), expected);

  ASSERT_EQ(p.window_requests().size(), 2u) << "the refused one too";
  EXPECT_EQ(p.window_requests()[0].class_name, "TSCRForm");
  EXPECT_EQ(p.window_requests()[0].caption, "SCRForm");
  EXPECT_EQ(p.window_requests()[0].placement, Placement::cover_screen);
  EXPECT_EQ(p.window_requests()[1].class_name, "TPrev");
  EXPECT_EQ(p.window_requests()[1].placement, Placement::child);
  EXPECT_EQ(p.window_requests()[1].host, 999u);
}

// A host's window at the handle a test names: it can be looked at, lent and parented, and the windows
// made later take handles around it.
TEST(HeadlessPlatform, HostWindowsAtChosenHandles) {
  HeadlessPlatform p(100, 50);
  p.add_host_window(1, {10, 10, 40, 30});
  p.add_host_window(2, {0, 0, 8, 6});
  // The highest 32-bit handle: new handles cannot simply continue after the largest one in use,
  // and the next window must get 3. The bounds give a client area of 69 - 5 = 64 each way.
  p.add_host_window(0xFFFFFFFF, {5, 5, 69, 69});
  EXPECT_EQ(p.window_rect(1), (gfx::Rect{10, 10, 40, 30}));
  EXPECT_EQ(p.client_rect(0xFFFFFFFF), (gfx::Rect{0, 0, 64, 64}));
  EXPECT_FALSE(p.instance_running(InstanceRole::preview));

  PlatformError error;
  Recorder r;
  const WindowHandle first = *p.create_window(kSaver, nullptr, error);
  EXPECT_EQ(first, 3u) << "past the hosts at 1 and 2";
  const WindowHandle preview = *p.create_window({"TPrev", "Prev", Placement::child, 0xFFFFFFFF}, &r, error);
  EXPECT_EQ(preview, 4u);
  EXPECT_EQ(p.client_rect(preview), (gfx::Rect{0, 0, 64, 64})) << "a child fills its host";
  // Adopting uses up no new handle: the result is the host's own 1, where a created window would
  // have got the next free number.
  EXPECT_EQ(p.create_window({"TSCRForm", "SCRForm", Placement::adopt_window, 1}, &r, error), 1u);
  EXPECT_TRUE(p.window(1)->adopted);
  p.destroy_window(1);
  EXPECT_FALSE(p.window(1)->destroyed) << "a host's window stays the host's";
  EXPECT_EQ(p.window_rect(1), (gfx::Rect{10, 10, 40, 30}));
}

}  // namespace
}  // namespace mirte::headless
