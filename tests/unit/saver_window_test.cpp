#include "saver/saver_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/runner.h"
#include "gfx/canvas.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"
#include "star_panorama.h"

namespace mirte::saver {
namespace {

using platform::Event;
using platform::EventType;
using headless::HeadlessPlatform;
using reference::build_star_sky;
using reference::stretch_copy;

// One frame as the runner drives it: the step that shows it, the events until its period ends, then the
// step that counts it (a frame without a period was counted as it showed).
void run_frame(platform::Platform& platform, SaverWindow& saver) {
  app::run_step(platform, saver);
  if (saver.frame_period() > 0) saver.tick(platform.tick_count());
}

// A saver window on a headless screen, created with the given settings. Its generator is seeded seed,
// seed + 1, ... one per re-seeding; `sky` is the star panorama painted the plain way from the seed that
// the saver's sky re-seeded with, for checking frames against.
struct Saver {
  Saver(std::int32_t w, std::int32_t h, std::int32_t speed, std::int32_t number, std::int32_t background,
        std::uint32_t clock_start = 1000, std::uint64_t seed = 1,
        const std::function<void(gfx::Bitmap&)>& paint_desktop = {})
      : platform(w, h, clock_start),
        store(speed, number, background),
        background(background),
        next_seed(seed),
        random([this] { return next_seed++; }) {
    if (paint_desktop) paint_desktop(platform.desktop());
    form = std::make_unique<SaverWindow>(platform, random);
    platform::PlatformError error;
    window = *platform.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0},
                                     form.get(), error);
    form->set_window(window);
    // The generator took `seed` when it was made; the background comes first in creation, so the sky's
    // re-seeding takes the next one.
    paint_sky(w, h, seed + 1);
    form->create(store);
  }
  void paint_sky(std::int32_t w, std::int32_t h, std::uint64_t sky_seed) {
    if (background != 0) return;
    Random replay([sky_seed] { return sky_seed; });
    sky = build_star_sky(w, h, replay);
  }
  void tick() { run_frame(platform, *form); }
  const gfx::Bitmap& shown() { return platform.window(window)->frame; }

  HeadlessPlatform platform;
  settings::MemoryStore store;
  std::int32_t background;
  std::uint64_t next_seed;
  Random random;
  platform::WindowHandle window = 0;
  std::unique_ptr<SaverWindow> form;
  gfx::Bitmap sky;
};

// The part of the panorama the last frame showed.
gfx::Rect view_of(const SaverWindow& f) {
  const std::int32_t left = f.scene().view_left();
  return {left, 0, left + f.width(), f.height()};
}

// The frame recomposed from scratch: the background the tick laid (for the star sky, the view of the
// panorama `sky`), then every chick in order.
gfx::Bitmap full_recomposition(const SaverWindow& f, const gfx::Bitmap& sky) {
  const Scene& scene = f.scene();
  gfx::Bitmap b(f.width(), f.height());
  if (scene.background() == Background::star_sky) stretch_copy(sky, view_of(f), b, b.bounds());
  if (scene.background() == Background::desktop) gfx::draw(b, scene.desktop(), 0, 0);
  for (std::int32_t i = 1; i <= scene.count(); ++i)
    scene.sprites().draw(b, scene.flock()[i].frame, scene.flock()[i].x, scene.flock()[i].y);
  return b;
}

bool all_black(gfx::ConstView b) {
  for (std::int32_t y = 0; y < b.height(); ++y)
    for (std::int32_t x = 0; x < b.width(); ++x)
      if (b.at(x, y) != 0) return false;
  return true;
}

TEST(SaverCreation, BuildsEverythingInOrderForEachBackground) {
  struct Case {
    std::int32_t background;
    gfx::Rect bg_size;  // empty: no background bitmap (the sky is kept as its stars, black is a fill)
    Background kind;
  };
  const Case cases[] = {
      {0, {}, Background::star_sky}, {1, {}, Background::black}, {2, {0, 0, 80, 90}, Background::desktop},
      {3, {}, Background::none},     {-1, {}, Background::none},
  };
  for (const Case& c : cases) {
    Saver s(80, 90, 100, 7, c.background);
    const SaverWindow& f = *s.form;
    SCOPED_TRACE(c.background);
    EXPECT_EQ(s.platform.cursor_count(), -1) << "cursor hidden once";
    EXPECT_EQ(s.store.calls, (std::vector<std::string>{"read Speed", "read Number", "read BkGround"}));
    EXPECT_EQ(f.frame_period(), 100);
    EXPECT_EQ(f.scene().count(), 7);
    EXPECT_EQ(f.scene().desktop().bounds(), c.bg_size);
    EXPECT_EQ(f.scene().background(), c.kind);
    EXPECT_EQ(f.frame().bounds(), (gfx::Rect{0, 0, 80, 90}));
    EXPECT_TRUE(all_black(f.frame()));
    EXPECT_EQ(f.scene().sprites().count(), 20);
    EXPECT_EQ(f.scene().scroll(), 0);
    EXPECT_EQ(f.frames_shown(), 0);
    EXPECT_EQ(f.pointer_reference(), (PointerPosition{0, 0}));
    EXPECT_EQ(f.scene().flock()[7].frame, 13) << "the walking chick";
  }
}

TEST(SaverCreation, MissingSettingsGiveTheSaverDefaults) {
  HeadlessPlatform p(200, 100);
  settings::MemoryStore empty;
  Random random = Random::fixed(2);
  SaverWindow f(p, random);
  f.create(empty);
  EXPECT_EQ(f.frame_period(), 500);
  EXPECT_EQ(f.scene().count(), 20);
  EXPECT_EQ(f.scene().background(), Background::star_sky);
}

TEST(SaverCreation, DesktopIsTakenOnceAtCreation) {
  HeadlessPlatform p(64, 48);
  gfx::fill(p.desktop(), {0, 0, 64, 48}, 0x336699);
  settings::MemoryStore store(0, 0, 2);
  Random random = Random::fixed(3);
  SaverWindow f(p, random);
  platform::PlatformError error;
  const auto w = *p.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &f, error);
  f.set_window(w);
  f.create(store);
  gfx::fill(p.desktop(), {0, 0, 64, 48}, 0xFF0000);  // the desktop changes later
  for (int i = 0; i < 3; ++i) run_frame(p, f);
  EXPECT_EQ(f.frame().at(10, 10), 0x336699u);
  EXPECT_EQ(p.window(w)->frame.at(63, 47), 0x336699u);
  EXPECT_EQ(p.capture_windows(), std::vector<platform::WindowHandle>{w}) << "taken for the saver's window";
}

TEST(SaverCreation, SizeIsTheWindowsClientAreaNotTheScreen) {
  // A host's window of 120 x 80 on a 640 x 480 screen, lent to the saver.
  HeadlessPlatform p(640, 480);
  platform::PlatformError error;
  const auto host = *p.create_window({"Host", "", platform::Placement::child, 0}, nullptr, error);
  p.set_window_bounds(host, {30, 40, 150, 120});
  gfx::Bitmap& screenshot = p.window(host)->host_screenshot;
  screenshot = gfx::Bitmap(640, 480);
  gfx::fill(screenshot, screenshot.bounds(), 0x13579B);
  settings::MemoryStore store(0, 4, 2);
  Random random = Random::fixed(3);
  SaverWindow f(p, random);
  ASSERT_EQ(p.create_window({"TSCRForm", "SCRForm", platform::Placement::adopt_window, host}, &f, error),
            host);
  f.set_window(host);
  f.create(store);
  EXPECT_EQ(f.width(), 120);
  EXPECT_EQ(f.height(), 80);
  EXPECT_EQ(f.frame().bounds(), (gfx::Rect{0, 0, 120, 80}));
  EXPECT_EQ(f.scene().desktop().at(119, 79), 0x13579Bu) << "the host's screenshot, not the desktop";
}

TEST(SaverCreation, EventsBeforeTheCreationHandlerDoNoHarm) {
  // As Windows does: activation, size and paint arrive while the window is being created, before the
  // creation handler has run, and again when it shows.
  Saver plain(160, 120, 0, 6, 1, 1000, 4);
  HeadlessPlatform p(160, 120, 1000);
  p.deliver_on_create({EventType::resize, EventType::paint, EventType::mouse_move});
  settings::MemoryStore store(0, 6, 1);
  Random random = Random::fixed(4);
  SaverWindow f(p, random);
  platform::PlatformError error;
  const auto w = *p.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &f, error);
  ASSERT_EQ(p.dispatched().size(), 3u);
  for (const auto& d : p.dispatched()) EXPECT_TRUE(d.delivered && d.synchronous);
  EXPECT_EQ(p.dispatched()[0].event.x, 160) << "the resize carries the client size";
  f.set_window(w);
  f.create(store);
  EXPECT_EQ(f.pointer_reference().x, 0) << "creation sets the reference";
  EXPECT_FALSE(f.finished());
  for (int t = 0; t < 8; ++t) {
    run_frame(p, f);
    plain.tick();
    ASSERT_EQ(p.window(w)->frame, plain.shown()) << "tick " << t;
  }
  EXPECT_EQ(p.window(w)->whole_presents, plain.platform.window(plain.window)->whole_presents);

  // A key during creation closes it; the creation handler still runs and the cursor balances.
  HeadlessPlatform q(100, 100);
  q.deliver_on_create({EventType::key_down});
  SaverWindow g(q, random);
  q.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &g, error);
  EXPECT_TRUE(g.finished());
  g.create(store);
  g.destroy();
  EXPECT_EQ(q.cursor_count(), 0);
}

TEST(SaverCreation, NumberAboveTheFlockIsHeldToAHundred) {
  for (const std::int32_t number : {101, 150, 2147483647}) {
    Saver s(400, 300, 0, number, 1);
    EXPECT_EQ(s.form->scene().count(), 100);
    for (int i = 0; i < 5; ++i) s.tick();
    for (std::int32_t i = 99; i <= 100; ++i) EXPECT_NE(s.form->scene().flock()[i].dx, 0);
    EXPECT_EQ(s.form->frame(), full_recomposition(*s.form, s.sky));
  }
}

TEST(SaverInput, KeysAndButtonsCloseAtAnyTime) {
  for (const EventType type :
       {EventType::key_down, EventType::mouse_down, EventType::close_request, EventType::host_gone}) {
    Saver s(100, 100, 10, 3, 1);
    EXPECT_FALSE(s.form->finished());
    EXPECT_TRUE(s.form->on_event({type, s.window, 5, 5, 1}));
    EXPECT_TRUE(s.form->finished()) << static_cast<int>(type);
  }
}

TEST(SaverInput, MouseMovementRules) {
  struct Move {
    std::int32_t idle_count, x, y;
  };
  struct Case {
    const char* name;
    std::vector<Move> moves;
    std::int32_t ref_x, ref_y;
    bool closes;
  };
  const Case cases[] = {
      {"before tick two the last movement sets the reference", {{0, 5, 6}, {1, 100, 200}}, 100, 200, false},
      {"ticks 2 to 4 ignore movement", {{1, 100, 200}, {2, 7, 8}, {3, 9, 9}, {4, 300, 300}}, 100, 200, false},
      {"armed: only X differs", {{0, 100, 200}, {5, 150, 200}}, 100, 200, false},
      {"armed: only Y differs", {{0, 100, 200}, {5, 100, 250}}, 100, 200, false},
      {"armed: both differ", {{0, 100, 200}, {5, 150, 250}}, 100, 200, true},
      {"no reference recorded: (0, 0)", {{5, 1, 1}}, 0, 0, true},
      {"no reference recorded, on an axis", {{5, 0, 9}}, 0, 0, false},
      {"at the reference itself", {{0, 40, 40}, {5, 40, 40}}, 40, 40, false},
  };
  for (const Case& c : cases) {
    Saver s(400, 400, 10, 1, 1);
    for (const Move& m : c.moves) {
      while (s.form->frames_shown() < m.idle_count) s.tick();
      s.form->on_event({EventType::mouse_move, s.window, m.x, m.y, 0});
    }
    EXPECT_EQ(s.form->pointer_reference(), (PointerPosition{c.ref_x, c.ref_y})) << c.name;
    EXPECT_EQ(s.form->finished(), c.closes) << c.name;
  }
}

TEST(SaverInput, MovementThroughRealTicksArmsAfterTheFifth) {
  // Speed 100 from clock 0: tick k waits from 100k to 100(k + 1).
  Saver s(300, 300, 100, 2, 1, 0);
  s.platform.post_at(50, {EventType::mouse_move, s.window, 10, 20, 0});   // tick 1: reference
  s.platform.post_at(150, {EventType::mouse_move, s.window, 11, 21, 0});  // tick 2: 1 frame shown, reference
  s.platform.post_at(250, {EventType::mouse_move, s.window, 60, 60, 0});  // tick 3: ignored
  s.platform.post_at(480, {EventType::mouse_move, s.window, 90, 90, 0});  // tick 5: 4 frames shown, ignored
  s.platform.post_at(520, {EventType::mouse_move, s.window, 99, 21, 0});  // armed, Y unchanged
  s.platform.post_at(530, {EventType::mouse_move, s.window, 12, 22, 0});  // armed, both changed
  for (int i = 0; i < 5; ++i) s.tick();
  EXPECT_EQ(s.form->frames_shown(), 5);
  EXPECT_EQ(s.form->pointer_reference(), (PointerPosition{11, 21}));
  EXPECT_FALSE(s.form->finished());
  s.tick();
  EXPECT_TRUE(s.form->finished());
  EXPECT_EQ(s.platform.dispatched().back().at, 530u);
}

TEST(SaverLifecycle, Destruction) {
  Saver s(100, 100, 10, 1, 2);
  EXPECT_EQ(s.platform.cursor_count(), -1);
  ASSERT_FALSE(s.form->scene().desktop().empty());
  s.form->destroy();
  EXPECT_EQ(s.platform.cursor_count(), 0);
  EXPECT_TRUE(s.form->scene().desktop().empty());
  s.form->destroy();
  EXPECT_EQ(s.platform.cursor_count(), 0) << "the cursor is shown once only";

  // Destroyed without ever being created: nothing to balance.
  HeadlessPlatform p(10, 10);
  Random random = Random::fixed(1);
  SaverWindow never_created(p, random);
  never_created.destroy();
  EXPECT_EQ(p.cursor_count(), 0);
}

TEST(SaverTick, FrameCountScrollAndView) {
  Saver s(40, 36, 0, 0, 0);
  std::vector<std::int32_t> idle;
  for (std::int32_t t = 0; t <= 40; ++t) {
    EXPECT_EQ(s.form->scene().scroll(), t);
    s.tick();
    EXPECT_EQ(view_of(*s.form), (gfx::Rect{t, 0, 40 + t, 36}));
    // Number 0: the frame is the view of the panorama alone.
    gfx::Bitmap view(40, 36);
    stretch_copy(s.sky, view_of(*s.form), view, view.bounds());
    ASSERT_EQ(s.shown(), view) << t;
    if (idle.size() < 7) idle.push_back(s.form->frames_shown());
  }
  EXPECT_EQ(s.form->scene().scroll(), 0) << "after W comes 0";
  EXPECT_EQ(idle, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 5, 5}));
  EXPECT_EQ(s.platform.window(s.window)->presents, 41);
}

TEST(SaverTick, EveryFrameEqualsTheFullRecomposition) {
  for (const std::int32_t background : {0, 1, 2}) {
    Saver s(200, 150, 0, 30, background, 1000, 1, [](gfx::Bitmap& desktop) {
      for (std::int32_t y = 0; y < desktop.height(); ++y)
        for (std::int32_t x = 0; x < desktop.width(); ++x)
          desktop.at(x, y) = static_cast<gfx::Pixel>(x * 1000 + y);
    });
    for (int t = 0; t < 230; ++t) {  // the sky's offset wraps from 200 to 0 on the way
      if (t == 40) s.form->on_event({EventType::paint, s.window, 0, 0, 0});
      s.tick();
      // The first frame is shown from bands of rows, and composed in no buffer.
      ASSERT_EQ(s.shown(), full_recomposition(*s.form, s.sky))
          << "background " << background << " tick " << t;
      if (t > 0) {
        ASSERT_EQ(s.shown(), s.form->frame()) << "background " << background << " tick " << t;
      }
    }
  }
}

TEST(SaverTick, BlackAndDesktopPresentOnlyAroundTheChicks) {
  Saver s(1000, 800, 0, 15, 1);
  for (int t = 0; t < 2; ++t) {
    s.tick();
    EXPECT_TRUE(s.platform.window(s.window)->last_changed.empty()) << "frame " << t << " is whole";
  }
  for (int t = 0; t < 20; ++t) {
    s.tick();
    const auto& changed = s.platform.window(s.window)->last_changed;
    ASSERT_EQ(changed.size(), 15u);
    std::int64_t area = 0;
    for (const gfx::Rect& r : changed) area += static_cast<std::int64_t>(r.width()) * r.height();
    EXPECT_LE(area, 15 * 35 * 35) << "a chick moves at most 3 pixels a tick";
  }
  // A paint request makes the next present whole again.
  s.form->on_event({EventType::paint, s.window, 0, 0, 0});
  s.tick();
  EXPECT_TRUE(s.platform.window(s.window)->last_changed.empty());
}

TEST(SaverTick, OtherBackgroundsLeaveTrails) {
  for (const std::int32_t background : {3, -1}) {
    Saver s(120, 100, 0, 1, background);
    s.form->scene().flock()[1] = {0, 10, 10, 3, 2};
    gfx::Bitmap previous = gfx::Bitmap::copy_of(s.form->frame());
    for (int t = 0; t < 10; ++t) {
      s.tick();
      // Nothing is cleared: outside the chick's new place the frame is the previous one.
      const Chick& c = s.form->scene().flock()[1];
      for (std::int32_t y = 0; y < 100; ++y) {
        for (std::int32_t x = 0; x < 120; ++x) {
          const bool under = x >= c.x && x < c.x + 32 && y >= c.y && y < c.y + 32;
          if (!under) {
            ASSERT_EQ(s.form->frame().at(x, y), previous.at(x, y)) << x << "," << y;
          }
        }
      }
      previous = gfx::Bitmap::copy_of(s.form->frame());
      ASSERT_EQ(s.shown(), s.form->frame());
    }
    // The chick moved 30 pixels right: its first position's left columns still show it.
    int trail = 0;
    for (std::int32_t y = 0; y < 100; ++y)
      for (std::int32_t x = 0; x < s.form->scene().flock()[1].x; ++x) trail += s.form->frame().at(x, y) != 0;
    EXPECT_GT(trail, 50) << background;
  }
}

TEST(SaverTick, NumberZeroStillShowsAndCounts) {
  for (const std::int32_t number : {0, -3}) {
    Saver s(100, 80, 0, number, 1);
    for (int t = 0; t < 6; ++t) s.tick();
    EXPECT_EQ(s.form->frames_shown(), 5);
    EXPECT_EQ(s.platform.window(s.window)->presents, 6);
    EXPECT_TRUE(all_black(s.shown()));
    EXPECT_EQ(s.form->scene().flock(), Flock{});
  }
}

TEST(SaverWait, FramePeriodFromTheTickStart) {
  struct Case {
    std::int32_t speed;
    std::uint32_t clock_start;
    std::uint64_t present_cost;
    std::uint64_t tick_length;  // clock time one tick takes
    bool dispatches;            // events handled inside the tick
  };
  const Case cases[] = {
      {100, 1000, 0, 100, true},    {100, 0xFFFFFFD0u, 0, 100, true},  // the clock wraps during the wait
      {100, 1000, 30, 100, true},    // the frame's work counts toward the period
      {100, 1000, 100, 100, false},  // work already took the period: no events handled
      {100, 1000, 150, 150, false}, {0, 1000, 0, 0, false},
      {-5, 1000, 0, 0, false},      {-5, 1000, 20, 20, false},
  };
  for (const Case& c : cases) {
    Saver s(100, 100, c.speed, 2, 1, c.clock_start);
    s.platform.set_present_cost(c.present_cost);
    s.platform.post_after(1, {EventType::paint, s.window, 0, 0, 0});
    const int dispatch_calls = s.platform.dispatch_calls();
    const std::uint64_t before = s.platform.elapsed();
    s.tick();
    EXPECT_EQ(s.platform.elapsed() - before, c.tick_length) << "Speed " << c.speed;
    EXPECT_EQ(s.platform.dispatch_calls() > dispatch_calls, c.dispatches) << "Speed " << c.speed;
    EXPECT_EQ(s.platform.pending_events(), c.dispatches ? 0u : 1u);
    EXPECT_EQ(s.form->frames_shown(), 1);
  }
}

TEST(SaverWait, BlocksInsteadOfSpinning) {
  Saver s(100, 100, 500, 2, 1);
  for (int t = 0; t < 10; ++t) s.tick();
  EXPECT_EQ(s.platform.elapsed(), 5000u);
  EXPECT_LE(s.platform.waits(), 10) << "one blocking wait per quiet tick";
  // Events spread over a tick wake it, are handled at their times, and the tick still ends on time.
  for (std::uint64_t at : {5100u, 5230u, 5499u})
    s.platform.post_at(at, {EventType::paint, s.window, 0, 0, 0});
  s.tick();
  EXPECT_EQ(s.platform.elapsed(), 5500u);
  ASSERT_EQ(s.platform.dispatched().size(), 3u);
  EXPECT_EQ(s.platform.dispatched()[1].at, 5230u);
}

// A close ends the wait at once, however long the frame period. That period never ended: the frame is not
// counted.
TEST(SaverWait, CloseEndsTheWait) {
  for (const std::int32_t speed : {100, 2147483647}) {
    Saver s(100, 100, speed, 2, 1, 0);
    s.platform.post_at(30, {EventType::key_down, s.window, 0, 0, 13});
    s.tick();
    EXPECT_TRUE(s.form->finished());
    EXPECT_EQ(s.platform.elapsed(), 30u) << "Speed " << speed;
    EXPECT_EQ(s.form->frames_shown(), 0);
    EXPECT_EQ(s.platform.window(s.window)->presents, 1);
  }
}

// Whoever drives the clock may call early or late: early does nothing and names the same time, late takes
// one step only (no frames are made up). The period runs from when the frame was due, so a late wake-up is
// not carried into the frames after it; from a step half a period late or more, it runs from that step.
TEST(SaverClock, EarlyAndLateTicks) {
  Saver s(100, 100, 100, 2, 1, 0);
  const auto presents = [&] { return s.platform.window(s.window)->presents; };
  struct Call {
    std::uint32_t now, due;
    int presents, frames_shown;
  };
  const Call calls[] = {
      {5, 105, 1, 0},                          // the first frame, shown at 5
      {6, 105, 1, 0},                          // early
      {104, 105, 1, 0},                        // early, a millisecond before
      {105, 105, 1, 1},                        // its period is over: counted, the next frame due at once
      {105, 205, 2, 1},                        // the second frame
      {900, 900, 2, 2},                        // late by far: counted once
      {900, 1000, 3, 2},                       // and one frame, due a period after this step
      {950, 1000, 3, 2},  {1003, 1003, 3, 3},  // counted a little late
      {1003, 1100, 4, 3},                      // the next frame keeps its time: due a period after 1000
      {1100, 1100, 4, 4}, {1149, 1200, 5, 4},  // less than half a period late: still on time
      {1200, 1200, 5, 5}, {1250, 1350, 6, 5},  // half a period late: the period runs from this step
  };
  for (const Call& c : calls) {
    EXPECT_EQ(s.form->tick(c.now), std::optional<std::uint32_t>(c.due)) << "at " << c.now;
    EXPECT_EQ(presents(), c.presents) << "at " << c.now;
    EXPECT_EQ(s.form->frames_shown(), c.frames_shown) << "at " << c.now;
  }

  // Before creation there is nothing to show and nothing due.
  HeadlessPlatform p(10, 10);
  Random random = Random::fixed(1);
  SaverWindow uncreated(p, random);
  EXPECT_EQ(uncreated.tick(0), std::nullopt);
}

TEST(SaverResize, RebuildsForTheNewSizeAtTheNextTick) {
  for (const std::int32_t background : {0, 1, 2, 3}) {
    SCOPED_TRACE(background);
    Saver s(300, 200, 0, 40, background, 1000, 1,
            [](gfx::Bitmap& desktop) { gfx::fill(desktop, desktop.bounds(), 0x445566); });
    // The sky's offset runs up to 250, past the new width.
    for (int t = 0; t < 250; ++t) s.tick();
    if (background == 0) {
      ASSERT_EQ(s.form->scene().scroll(), 250);
    }
    s.form->on_event({EventType::resize, s.window, 120, 90, 0});
    s.paint_sky(120, 90, s.next_seed);  // the sky is painted again, from the next seed
    EXPECT_EQ(s.form->width(), 300) << "nothing changes before the tick";
    s.tick();
    EXPECT_EQ(s.form->width(), 120);
    EXPECT_EQ(s.form->height(), 90);
    EXPECT_EQ(s.form->frame().bounds(), (gfx::Rect{0, 0, 120, 90}));
    EXPECT_EQ(s.shown().bounds(), (gfx::Rect{0, 0, 120, 90}));
    if (background != 3) {
      EXPECT_EQ(s.form->frame(), full_recomposition(*s.form, s.sky)) << "the first frame at the new size";
    }
    if (background == 0) {
      EXPECT_EQ(view_of(*s.form), (gfx::Rect{0, 0, 120, 90})) << "an offset past the new width starts again";
    }
    if (background == 2) {
      EXPECT_EQ(s.form->scene().desktop().at(119, 89), 0x445566u) << "the snapshot is kept, cut";
    }
    for (int t = 0; t < 200; ++t) {
      s.tick();
      for (std::int32_t i = 1; i <= 40; ++i) {
        ASSERT_GE(s.form->scene().flock()[i].x, 0);
        ASSERT_LE(s.form->scene().flock()[i].x, 120 - 32);
        ASSERT_GE(s.form->scene().flock()[i].y, 0);
        ASSERT_LE(s.form->scene().flock()[i].y, 90 - 32);
      }
      if (background != 3) {
        ASSERT_EQ(s.form->frame(), full_recomposition(*s.form, s.sky)) << "tick " << t;
      }
      ASSERT_EQ(s.shown(), s.form->frame());
    }
  }
}

TEST(SaverTick, TwoSaversInOneProcessDoNotDisturbEachOther) {
  Saver a(160, 120, 0, 25, 0, 1000, 9), b(160, 120, 0, 25, 0, 1000, 9), lone(160, 120, 0, 25, 0, 1000, 9);
  for (int t = 0; t < 30; ++t) {
    a.tick();
    if (t % 2 == 0) b.tick();  // b runs at another pace in between
    lone.tick();
    ASSERT_EQ(a.form->frame(), lone.form->frame()) << t;
  }
}

}  // namespace
}  // namespace mirte::saver
