#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/canvas.h"

namespace mirte::platform::headless {
namespace {

struct Recorder : EventSink {
  std::vector<Event> seen;
  bool on_event(const Event& e) override {
    seen.push_back(e);
    return e.type != EventType::sys_command;
  }
};

Event key(std::uint32_t code) {
  return {EventType::key_down, 0, 0, 0, code};
}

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

TEST(HeadlessPlatform, EventsArriveAtTheirTimesInPostingOrder) {
  HeadlessPlatform p(10, 10);
  p.post_at(30, key(3));
  p.post_at(10, key(1));
  p.post_at(10, key(2));
  Recorder r;
  p.dispatch_events(r);
  EXPECT_TRUE(r.seen.empty()) << "nothing is due at 0";

  p.wait_for_event(100);  // wakes at the first event, not at the deadline
  EXPECT_EQ(p.elapsed(), 10u);
  p.wait_for_event(100);  // an event is waiting: returns at once
  EXPECT_EQ(p.elapsed(), 10u);
  p.dispatch_events(r);
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].code, 1u);
  EXPECT_EQ(r.seen[1].code, 2u);

  p.wait_for_event(5);  // the deadline comes first
  EXPECT_EQ(p.elapsed(), 15u);
  p.post_after(1, key(4));  // due at 16, before the one at 30
  p.wait_for_event(100);
  p.dispatch_events(r);
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[2].code, 4u);
  EXPECT_EQ(p.pending_events(), 1u);
  ASSERT_EQ(p.dispatched().size(), 3u);
  EXPECT_EQ(p.dispatched()[2].at, 16u);
  EXPECT_EQ(p.waits(), 4);
}

TEST(HeadlessPlatform, PresentAppliesOnlyTheChangedRectangles) {
  HeadlessPlatform p(8, 6);
  PlatformError error;
  const WindowHandle w = *p.create_window({"TSCRForm", "SCRForm", 0, true}, error);
  gfx::Bitmap frame(8, 6);
  gfx::fill(frame, frame.bounds(), 0x111111);
  p.present(w, frame, {});
  EXPECT_EQ(p.window(w)->frame, frame);

  gfx::fill(frame, frame.bounds(), 0x222222);
  const gfx::Rect changed[] = {{1, 1, 3, 2}, {6, 4, 20, 20}};
  p.present(w, frame, changed);
  const gfx::Bitmap& shown = p.window(w)->frame;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool in = (x >= 1 && x < 3 && y == 1) || (x >= 6 && y >= 4);
      ASSERT_EQ(shown.at(x, y), in ? 0x222222u : 0x111111u) << x << "," << y;
    }
  }
  EXPECT_EQ(p.window(w)->presents, 2);
  EXPECT_EQ(p.window(w)->whole_presents, 1);

  // A frame of another size replaces the whole picture whatever the list says.
  gfx::Bitmap bigger(9, 6);
  p.present(w, bigger, changed);
  EXPECT_EQ(p.window(w)->frame, bigger);
}

TEST(HeadlessPlatform, WindowsByClassAndParents) {
  HeadlessPlatform p(100, 50);
  PlatformError error;
  EXPECT_FALSE(p.find_top_level_window("TSCRForm"));
  const WindowHandle saver = *p.create_window({"TSCRForm", "SCRForm", 0, true}, error);
  EXPECT_TRUE(p.find_top_level_window("TSCRForm"));
  EXPECT_FALSE(p.find_top_level_window("tscrform")) << "class names match exactly";
  EXPECT_EQ(*p.window_rect(saver), (gfx::Rect{0, 0, 100, 50}));

  const WindowHandle child = *p.create_window({"TPrev", "Prev", saver, false}, error);
  EXPECT_FALSE(p.find_top_level_window("TPrev")) << "child windows are not searched";
  p.set_window_bounds(child, {0, 0, 20, 10});
  EXPECT_EQ(*p.window_rect(child), (gfx::Rect{0, 0, 20, 10}));

  EXPECT_FALSE(p.create_window({"TPrev", "Prev", 999, false}, error));
  EXPECT_EQ(error.message.rfind("Headless: ", 0), 0u);

  p.destroy_window(saver);
  EXPECT_FALSE(p.find_top_level_window("TSCRForm"));
  EXPECT_FALSE(p.window_rect(saver));
  EXPECT_FALSE(p.create_window({"TPrev", "Prev", saver, false}, error)) << "a destroyed parent";

  p.add_foreign_window("TSCRForm");
  EXPECT_TRUE(p.find_top_level_window("TSCRForm"));
}

TEST(HeadlessPlatform, CaptureCursorAndHousekeeping) {
  HeadlessPlatform p(4, 3);
  p.desktop().at(3, 2) = 0xABCDEF;
  gfx::Bitmap small(2, 2), large(6, 5);
  gfx::fill(large, large.bounds(), 0x010101);
  EXPECT_TRUE(p.capture_screen(small));
  EXPECT_TRUE(p.capture_screen(large));
  EXPECT_EQ(large.at(3, 2), 0xABCDEFu);
  EXPECT_EQ(large.at(4, 2), 0x010101u) << "beyond the screen the bitmap is left alone";
  PlatformError error;
  const WindowHandle w = *p.create_window({"TSCRForm", "SCRForm", 0, true}, error);
  p.capture_screen(small);
  p.show_window(w, true);
  p.capture_screen(small);
  EXPECT_EQ(p.captures(), 4);
  EXPECT_EQ(p.captures_over_own_window(), 1);
  p.show_cursor(false);
  p.show_cursor(false);
  p.show_cursor(true);
  EXPECT_EQ(p.cursor_count(), -1);
  p.close_input_method_status(1);
  p.hide_application_window();
  p.hide_application_window();
  EXPECT_EQ(p.input_method_closes(), 1);
  EXPECT_EQ(p.application_window_hides(), 2);
}

}  // namespace
}  // namespace mirte::platform::headless
