#include "saver/run_saver.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"

namespace mirte::saver {
namespace {

using platform::EventType;
using platform::headless::HeadlessPlatform;

TEST(RunSaver, WholeLifeEndsAfterTheTickInWhichAKeyArrived) {
  HeadlessPlatform p(320, 200);
  settings::MemoryStore store(100, 12, 0);
  Random random = Random::fixed(5);
  // The window will be number 1. Ticks run 0-100, 100-200, 200-300; the key comes in the third.
  p.post_at(0, {EventType::activate, 1, 0, 0, 0});
  p.post_at(250, {EventType::key_down, 1, 0, 0, 27});
  EXPECT_EQ(run_saver(p, store, random), 0);

  ASSERT_EQ(p.windows().size(), 1u);
  const auto& [handle, w] = *p.windows().begin();
  EXPECT_EQ(handle, 1u);
  EXPECT_EQ(w.window_spec.class_name, "TSCRForm");
  EXPECT_EQ(w.window_spec.caption, "SCRForm");
  EXPECT_TRUE(w.window_spec.covers_screen);
  EXPECT_EQ(w.window_spec.parent, 0u);
  EXPECT_TRUE(w.shown);
  EXPECT_TRUE(w.destroyed);
  EXPECT_EQ(w.presents, 3) << "no tick after the one the close came in";
  EXPECT_EQ(w.frame.width(), 320);
  EXPECT_EQ(p.elapsed(), 300u);
  EXPECT_EQ(p.cursor_count(), 0) << "the cursor is shown again";
  EXPECT_EQ(p.input_method_closes(), 1);
  EXPECT_EQ(p.application_window_hides(), 1);
  EXPECT_LE(p.waits(), 6) << "the wait blocks";
  EXPECT_FALSE(p.find_top_level_window("TSCRForm"));
}

TEST(RunSaver, EventsWaitingBeforeTheFirstTickAreHandledFirst) {
  HeadlessPlatform p(320, 200);
  settings::MemoryStore store(100, 3, 1);
  Random random = Random::fixed(5);
  p.post_at(0, {EventType::mouse_down, 1, 4, 4, 1});
  EXPECT_EQ(run_saver(p, store, random), 0);
  EXPECT_EQ(p.windows().at(1).presents, 0) << "closed before any tick";
  EXPECT_EQ(p.cursor_count(), 0);
}

TEST(RunSaver, DesktopIsCapturedBeforeTheWindowShows) {
  HeadlessPlatform p(64, 48);
  gfx::fill(p.desktop(), p.desktop().bounds(), 0x2468AC);
  settings::MemoryStore store(10, 2, 2);
  Random random = Random::fixed(5);
  p.post_at(25, {EventType::close_request, 1, 0, 0, 0});
  EXPECT_EQ(run_saver(p, store, random), 0);
  EXPECT_EQ(p.captures(), 1);
  EXPECT_EQ(p.captures_over_own_window(), 0);
  EXPECT_EQ(p.windows().at(1).frame.at(0, 0), 0x2468ACu);
}

TEST(RunSaver, SystemCommandsAnsweredAndHostGoneCloses) {
  HeadlessPlatform p(100, 100);
  settings::MemoryStore store(50, 3, 1);
  Random random = Random::fixed(5);
  p.post_at(10, {EventType::sys_command, 1, 0, 0, 0xF142});
  p.post_at(20, {EventType::sys_command, 1, 0, 0, 0xF060});
  p.post_at(120, {EventType::host_gone, 1, 0, 0, 0});
  EXPECT_EQ(run_saver(p, store, random), 0);
  ASSERT_EQ(p.dispatched().size(), 3u);
  EXPECT_TRUE(p.dispatched()[0].handled) << "the screen-saver request is refused";
  EXPECT_FALSE(p.dispatched()[1].handled) << "others go to the default handling";
  EXPECT_EQ(p.elapsed(), 150u);
}

TEST(RunSaver, WindowThatCannotBeCreated) {
  HeadlessPlatform p(100, 100);
  p.fail_next_window("no display");
  settings::MemoryStore store(50, 3, 1);
  Random random = Random::fixed(5);
  EXPECT_EQ(run_saver(p, store, random), 1);
  ASSERT_EQ(p.error_boxes().size(), 1u);
  EXPECT_EQ(p.error_boxes()[0].text, "Headless: no display");
  EXPECT_EQ(p.cursor_count(), 0);
  EXPECT_TRUE(store.calls.empty());
}

}  // namespace
}  // namespace mirte::saver
