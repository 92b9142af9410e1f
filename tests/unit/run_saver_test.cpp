#include "app/runner.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using platform::EventType;
using platform::Placement;
using headless::HeadlessPlatform;
using saver::Random;

// Saver mode in its own window over the screen.
bool run(HeadlessPlatform& p, settings::SettingsStore& store, Random& random) {
  platform::PlatformError error;
  const bool ran = run_saver(p, store, random, Placement::cover_screen, 0, error);
  EXPECT_TRUE(ran) << error.message();
  return ran;
}

TEST(RunSaver, WholeLifeEndsAfterTheTickInWhichAKeyArrived) {
  HeadlessPlatform p(320, 200);
  // The store takes speed, number and background in that order: a 100 ms frame period, 12 chicks
  // and the star sky.
  settings::MemoryStore store(100, 12, 0);
  Random random = Random::fixed(5);
  // The window will be number 1. Ticks run 0-100, 100-200, 200-300; the key comes in the third, whose
  // wait it ends.
  p.post_at(250, {EventType::key_down, 1, 0, 0, 27});
  EXPECT_TRUE(run(p, store, random));

  ASSERT_EQ(p.windows().size(), 1u);
  const auto& [handle, w] = *p.windows().begin();
  EXPECT_EQ(handle, 1u);
  EXPECT_EQ(w.window_spec.class_name, "TSCRForm");
  EXPECT_EQ(w.window_spec.caption, "SCRForm");
  EXPECT_EQ(w.window_spec.placement, Placement::cover_screen);
  EXPECT_EQ(w.window_spec.host, 0u);
  EXPECT_TRUE(w.shown);
  EXPECT_TRUE(w.destroyed);
  // Frames are presented at 0, 100 and 200. The key at 250 cuts the third wait short, so the frame
  // due at 300 is not made.
  EXPECT_EQ(w.presents, 3) << "no tick after the one the close came in";
  EXPECT_EQ(w.frame.width(), 320);
  EXPECT_EQ(p.elapsed(), 250u);
  EXPECT_EQ(p.cursor_count(), 0) << "the cursor is shown again";
  EXPECT_LE(p.waits(), 6) << "the wait blocks";
  EXPECT_FALSE(p.instance_running(platform::InstanceRole::saver));
}

TEST(RunSaver, EventsWaitingBeforeTheFirstTickAreHandledFirst) {
  HeadlessPlatform p(320, 200);
  settings::MemoryStore store(100, 3, 1);
  Random random = Random::fixed(5);
  // Time 0 is when the run starts, so the click is already waiting when the first frame would be
  // made.
  p.post_at(0, {EventType::mouse_down, 1, 4, 4, 1});
  EXPECT_TRUE(run(p, store, random));
  EXPECT_EQ(p.windows().at(1).presents, 0) << "closed before any tick";
  EXPECT_EQ(p.cursor_count(), 0);
}

TEST(RunSaver, DesktopIsCapturedBeforeTheWindowShows) {
  HeadlessPlatform p(64, 48);
  // The colour is painted before the run, so finding it in the saver's frame shows that the
  // picture came from the desktop. A capture taken after the window was shown would hold the saver
  // itself.
  gfx::fill(p.desktop(), p.desktop().bounds(), 0x2468AC);
  settings::MemoryStore store(10, 2, 2);
  Random random = Random::fixed(5);
  p.post_at(25, {EventType::close_request, 1, 0, 0, 0});
  EXPECT_TRUE(run(p, store, random));
  EXPECT_EQ(p.captures(), 1);
  EXPECT_EQ(p.captures_over_own_window(), 0);
  EXPECT_EQ(p.windows().at(1).frame.at(0, 0), 0x2468ACu);
}

TEST(RunSaver, HostGoneCloses) {
  HeadlessPlatform p(100, 100);
  settings::MemoryStore store(50, 3, 1);
  Random random = Random::fixed(5);
  // With a 50 ms period, 120 lies inside the third wait (100 to 150). An elapsed time of 120
  // rather than 150 shows that the wait was broken off.
  p.post_at(120, {EventType::host_gone, 1, 0, 0, 0});
  EXPECT_TRUE(run(p, store, random));
  ASSERT_EQ(p.dispatched().size(), 1u);
  EXPECT_TRUE(p.dispatched()[0].handled);
  EXPECT_EQ(p.elapsed(), 120u) << "the host's going ends the wait";
}

// Events that come as a frame's period ends are handled before the next frame is made, and already see
// that frame counted; those a moment earlier see it not yet counted.
TEST(RunSaver, EventsAtThePeriodsEndComeBetweenItsCountAndTheNextFrame) {
  struct Case {
    std::uint64_t at;
    int presents;  // frames made before the close
  };
  // Frames start at 0, 100, 200, ...; the mouse rule is armed once five periods have ended.
  for (const Case& c : {Case{300, 3}, Case{299, 3}, Case{301, 4}}) {
    HeadlessPlatform p(320, 200);
    settings::MemoryStore store(100, 3, 1);
    Random random = Random::fixed(5);
    p.post_at(c.at, {EventType::key_down, 1, 0, 0, 27});
    EXPECT_TRUE(run(p, store, random));
    EXPECT_EQ(p.windows().at(1).presents, c.presents) << "key at " << c.at;
  }
  // At 499 just four periods are counted, so the movement is ignored and the run lasts until the
  // key at 1000, with frames at 0 to 900, ten in all. At 500 the fifth is counted, the rule is
  // armed and the movement closes the saver after five frames.
  for (const Case& c : {Case{499, 10}, Case{500, 5}}) {
    HeadlessPlatform p(320, 200);
    settings::MemoryStore store(100, 3, 1);
    Random random = Random::fixed(5);
    p.post_at(c.at, {EventType::mouse_move, 1, 40, 40, 0});  // off the reference (0, 0) on both axes
    p.post_at(1000, {EventType::key_down, 1, 0, 0, 27});
    EXPECT_TRUE(run(p, store, random));
    EXPECT_EQ(p.windows().at(1).presents, c.presents) << "movement at " << c.at;
  }
}

TEST(RunSaver, WindowThatCannotBeHadIsReportedNotShown) {
  HeadlessPlatform p(100, 100);
  settings::MemoryStore store(50, 3, 1);
  Random random = Random::fixed(5);
  const struct {
    Placement placement;
    platform::WindowHandle host;
    bool fail;  // the platform refuses the next window
    std::uint32_t code;
  } cases[] = {
      {Placement::cover_screen, 0, true, 1},
      {Placement::adopt_window, 0x7fffff, false, 1400},
  };
  for (const auto& c : cases) {
    // The refusal applies to the next window only, so the second case fails for its own reason: no
    // window has that host handle.
    if (c.fail) p.fail_next_window("no display");
    platform::PlatformError error;
    EXPECT_FALSE(run_saver(p, store, random, c.placement, c.host, error));
    EXPECT_EQ(error.backend, "headless");
    EXPECT_EQ(error.code, c.code);
  }
  EXPECT_TRUE(p.error_boxes().empty()) << "start-up decides how to tell";
  EXPECT_TRUE(p.windows().empty());
  EXPECT_EQ(p.cursor_count(), 0);
  // The settings are read only after a window has been obtained, so a failed start leaves the
  // store untouched.
  EXPECT_TRUE(store.calls.empty());
}

TEST(RunSaver, InAHostsWindowDrawsThereAndLeavesItStanding) {
  HeadlessPlatform p(640, 480);
  platform::PlatformError error;
  const auto host = *p.create_window({"Host", "", Placement::child, 0}, nullptr, error);
  // The host is made smaller than the 640 x 480 screen so that the frame size checked below can
  // only have come from the window.
  p.set_window_bounds(host, {0, 0, 200, 120});
  settings::MemoryStore store(20, 3, 1);
  Random random = Random::fixed(5);
  p.post_at(100, {EventType::key_down, host, 0, 0, 9});
  EXPECT_TRUE(run_saver(p, store, random, Placement::adopt_window, host, error));
  const auto* w = p.window(host);
  EXPECT_FALSE(w->destroyed) << "the host's window is the host's";
  EXPECT_FALSE(w->adopted) << "handed back";
  EXPECT_EQ(w->frame.bounds(), (gfx::Rect{0, 0, 200, 120}));
  EXPECT_GT(w->presents, 3);
  EXPECT_FALSE(p.instance_running(platform::InstanceRole::saver)) << "no window of our own";
  EXPECT_EQ(p.cursor_count(), 0);

  // The desktop's own window: as large as the screen.
  p.post_after(30, {EventType::key_down, host + 1, 0, 0, 9});
  EXPECT_TRUE(run_saver(p, store, random, Placement::adopt_root, 0, error));
  EXPECT_EQ(p.window(host + 1)->window_spec.placement, Placement::adopt_root);
  EXPECT_EQ(p.window(host + 1)->frame.bounds(), (gfx::Rect{0, 0, 640, 480}));
}

// A host's own frames take the steps the runner's loop would take at the same times: a frame, the count
// at its period's end with the next frame, nothing when called early, the events waiting by then between
// a count and the next frame.
TEST(RunDueSteps, TakeTheStepsDueByNowAsTheRunnersLoopDoes) {
  HeadlessPlatform p(64, 48);
  settings::MemoryStore store(100, 3, 1);
  Random random = Random::fixed(5);
  {
    SaverRun run(p, random);
    platform::PlatformError error;
    ASSERT_TRUE(run.start(store, Placement::cover_screen, 0, error)) << error.message();
    const headless::HeadlessWindow& shown = p.windows().at(*run.window());
    EXPECT_TRUE(shown.shown);
    const struct {
      std::uint64_t advance;  // the clock moves on by this before the call
      std::optional<std::uint32_t> due;
      int presents, frames_shown;
    } steps[] = {
        {0, 100, 1, 0},    // the first frame
        {40, 100, 1, 0},   // early: nothing
        {60, 200, 2, 1},   // its period ended: counted, and the next frame
        {110, 300, 3, 2},  // late by less than half a period: due from when it was due
        {300, 610, 4, 3},  // later than that: from now, and no frame made up
    };
    for (const auto& step : steps) {
      p.advance(step.advance);
      SCOPED_TRACE(p.elapsed());
      EXPECT_EQ(run_due_steps(p, run.saver(), 2), step.due);
      EXPECT_EQ(shown.presents, step.presents);
      EXPECT_EQ(run.saver().frames_shown(), step.frames_shown);
    }
    // A key waiting when the period ends is handed over after the count: no frame follows.
    p.post_at(610, {EventType::key_down, *run.window(), 0, 0, 27});
    p.advance(100);
    EXPECT_EQ(run_due_steps(p, run.saver(), 2), std::nullopt);
    EXPECT_TRUE(run.saver().finished());
    EXPECT_EQ(shown.presents, 4);
    EXPECT_EQ(run.saver().frames_shown(), 4);
  }
  EXPECT_TRUE(p.windows().at(1).destroyed) << "the run's end ends the window";
  EXPECT_EQ(p.cursor_count(), 0);
}

// With no frame period every step is a frame: a host still gets its loop back after `most` of them.
TEST(RunDueSteps, StepsDueAtOnceStopAtTheMost) {
  HeadlessPlatform p(64, 48);
  settings::MemoryStore store(0, 3, 1);
  Random random = Random::fixed(5);
  SaverRun run(p, random);
  platform::PlatformError error;
  ASSERT_TRUE(run.start(store, Placement::cover_screen, 0, error));
  EXPECT_EQ(run_due_steps(p, run.saver(), 2), 0u) << "due at once";
  EXPECT_EQ(p.windows().at(1).presents, 2);
}

}  // namespace
}  // namespace mirte::app
