// Start-up wired to the real saver and preview, on the headless platform: what the program does once main
// has built its parts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/request.h"
#include "fake_dialog.h"
#include "gfx/canvas.h"
#include "no_links.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using platform::EventType;
using platform::Placement;
using headless::HeadlessPlatform;

using testing::FakeDialog;
using testing::NoLinks;

// Everything a Program refers to, owned in one place so that it outlives the run and can be
// inspected afterwards. State carries over when run is called again on the same Machine.
struct Machine {
  HeadlessPlatform platform{320, 240};
  settings::MemoryStore store;
  NoLinks links;
  FakeDialog dialog;
  std::ostringstream out, err;

  int run(const std::string& command_line) {
    Program program{
        .platform = &platform,
        .store = store,
        .links = links,
        .dialog = dialog,
        .module_name = "mirte",
        .random_seed = 7,
        .out = out,
        .err = err,
    };
    return run_program(program, parse_request(split_command_line("mirte " + command_line)));
  }
  // A window of another process, as a saver host lends one.
  platform::WindowHandle host(const gfx::Rect& bounds) {
    // The host has no event handler. Created on a fresh platform it takes handle 1, so the window
    // the program creates next is host + 1; tests rely on this to post events to it in advance.
    // The bounds are edges, not sizes: {20, 20, 172, 132} is 152 x 112.
    platform::PlatformError error;
    const auto window = *platform.create_window({"Host", "Host", Placement::child, 0}, nullptr, error);
    platform.set_window_bounds(window, bounds);
    return window;
  }
};

TEST(ProgramHeadless, SaverRunsUntilAKeyAndLeavesNothingBehind) {
  Machine m;
  m.store.values = {{"Speed", 20}, {"Number", 3}, {"BkGround", 1}};
  // The saver window is the first window created: handle 1.
  m.platform.post_at(130, {EventType::key_down, 1, 0, 0, 38});
  EXPECT_EQ(m.run("/s"), 0);
  const auto* window = m.platform.window(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->window_spec.class_name, "TSCRForm");
  // The platform keeps a destroyed window's record, so its last state can still be read here.
  EXPECT_TRUE(window->destroyed);
  // More than three presents shows that the saver went on drawing until the key came, not just
  // once at the start.
  EXPECT_GT(window->presents, 3);
  EXPECT_EQ(m.platform.cursor_count(), 0);
}

TEST(ProgramHeadless, EarlyEventsChangeNoPixelOfTheSaverOrThePreview) {
  // The same runs twice: once quietly, once with size and paint sent inside the windows'
  // creation and showing, as Windows sends them. The pictures must not differ.
  const auto run = [](bool early, const std::string& command_line, bool preview) {
    // On the heap, so that the machine can be handed back to the caller with its platform, and
    // thus its frames, still alive for the comparison.
    auto m = std::make_unique<Machine>();
    m->store.values = {{"Speed", 10}, {"Number", 5}, {"BkGround", 0}};
    platform::WindowHandle window = 1;
    std::string line = command_line;
    if (preview) {
      const auto host = m->host({20, 20, 172, 132});
      window = host + 1;
      line += " " + std::to_string(host);
    }
    // Only now, with the host already created, so that the early events reach just the program's
    // own window.
    if (early) {
      m->platform.deliver_on_create({EventType::paint, EventType::resize});
      m->platform.deliver_on_show({EventType::paint});
    }
    // Both runs end at the same time and share the fixed random seed in Machine::run, so the early
    // events are the only difference between them.
    m->platform.post_at(95, {EventType::close_request, window, 0, 0, 0});
    EXPECT_EQ(m->run(line), 0);
    return std::pair{std::move(m), window};
  };
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "saver");
    const auto [quiet, quiet_window] = run(false, preview ? "/p" : "/s", preview);
    const auto [early, early_window] = run(true, preview ? "/p" : "/s", preview);
    const auto* a = quiet->platform.window(quiet_window);
    const auto* b = early->platform.window(early_window);
    // Two empty frames would compare equal and prove nothing.
    ASSERT_FALSE(a->frame.empty());
    EXPECT_EQ(a->frame, b->frame);
    EXPECT_EQ(b->frame.width(), preview ? 152 : 320);
    EXPECT_EQ(early->platform.cursor_count(), quiet->platform.cursor_count());
  }
}

TEST(ProgramHeadless, PreviewInA152By112HostDrawsThePictureAt44And24) {
  Machine m;
  const auto host = m.host({100, 80, 252, 192});
  m.platform.post_at(10, {EventType::host_gone, host + 1, 0, 0, 0});
  EXPECT_EQ(m.run("/p " + std::to_string(host)), 0);

  const auto* prev = m.platform.window(host + 1);
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->window_spec.class_name, "TPrev");
  EXPECT_EQ(prev->window_spec.placement, Placement::child);
  EXPECT_EQ(prev->window_spec.host, host);
  // Relative to the host: its place on the screen, 100, 80, drops out and only its size stays, 252
  // - 100 by 192 - 80.
  EXPECT_EQ(prev->bounds, (gfx::Rect{0, 0, 152, 112}));
  ASSERT_EQ(prev->frame.width(), 152);
  ASSERT_EQ(prev->frame.height(), 112);
  // The picture's corners are black background in its own 64 x 64, so look for its colours inside
  // and for nothing but black outside.
  int inside = 0, outside = 0;
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 152; ++x) {
      // The picture covers 44 to 107 across and 24 to 87 down, 64 pixels each way.
      const bool in = x >= 44 && x < 108 && y >= 24 && y < 88;
      if (prev->frame.at(x, y) != 0) (in ? inside : outside)++;
    }
  }
  // A loose lower bound out of 64 x 64 = 4096 pixels, so the test does not hang on the picture's
  // exact content.
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(m.platform.cursor_count(), 0);  // a hosted preview leaves the cursor alone
}

TEST(ProgramHeadless, SaverInAHostsWindowAndItsSnapshot) {
  Machine m;
  m.store.values = {{"Speed", 20}, {"Number", 2}, {"BkGround", 2}};
  const auto host = m.host({0, 0, 200, 120});
  gfx::Bitmap& screenshot = m.platform.window(host)->host_screenshot;
  screenshot = gfx::Bitmap(320, 240);
  // One colour throughout, so the background check holds whichever part of the larger 320 x 240
  // screenshot lands in the 200 x 120 window.
  gfx::fill(screenshot, screenshot.bounds(), 0x2468AC);
  // The saver adopts the host's window instead of creating one, so the key goes to the host's
  // handle.
  m.platform.post_at(50, {EventType::key_down, host, 0, 0, 9});
  EXPECT_EQ(m.run("-window-id " + std::to_string(host)), 0);
  const auto* w = m.platform.window(host);
  // The window belongs to the host and must outlive the saver.
  EXPECT_FALSE(w->destroyed);
  EXPECT_EQ(w->frame.bounds(), (gfx::Rect{0, 0, 200, 120}));
  EXPECT_EQ(w->frame.at(199, 0), 0x2468ACu) << "the host's screenshot is the background";
  // Exactly one entry: the background is captured once, and from the host's window.
  EXPECT_EQ(m.platform.capture_windows(), std::vector<platform::WindowHandle>{host});
}

TEST(ProgramHeadless, HostWindowThatDoesNotExistIsOneLineAndNoBox) {
  Machine m;
  // The id is given in hexadecimal but reported in decimal: 0x7fffff is 8388607.
  EXPECT_EQ(m.run("-window-id 0x7fffff"), 1);
  EXPECT_EQ(m.err.str(), "mirte: headless: no window 8388607\n");
  EXPECT_TRUE(m.platform.error_boxes().empty());
  EXPECT_TRUE(m.platform.windows().empty());
  EXPECT_EQ(m.platform.cursor_count(), 0);
}

TEST(ProgramHeadless, RefusalsAndFailures) {
  {
    Machine m;
    m.platform.add_foreign_window("TSCRForm");
    // Four starts in turn on one machine, each refused with exit code 0. "/p 1" names a window
    // that does not exist, yet gives no error, because the running saver is looked up first.
    for (const char* command_line : {"/s", "/c", "/p 1", "/a"}) EXPECT_EQ(m.run(command_line), 0);
    EXPECT_TRUE(m.platform.windows().empty());
    EXPECT_EQ(m.dialog.runs, 0);
  }
  {
    Machine m;
    // Unlike a bad -window-id, a preview handle that names no window is told in a box.
    EXPECT_EQ(m.run("/p 55"), 1);
    ASSERT_EQ(m.platform.error_boxes().size(), 1u);
    EXPECT_NE(m.platform.error_boxes()[0].text.find("headless エラー。コード : 1400.\nno window 55"),
              std::string::npos);
  }
  {
    Machine m;
    m.platform.fail_next_window("out of windows");
    EXPECT_EQ(m.run("/s"), 1);
    ASSERT_EQ(m.platform.error_boxes().size(), 1u);
    EXPECT_EQ(m.platform.error_boxes()[0].text, "headless エラー。コード : 1.\nout of windows");
    EXPECT_EQ(m.err.str(), "");
  }
  {
    Machine m;
    // With handle 0 no host is created, so the preview itself gets handle 1.
    m.platform.post_at(5, {EventType::close_request, 1, 0, 0, 0});
    EXPECT_EQ(m.run("/p 0"), 0);
    const auto* prev = m.platform.window(1);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->window_spec.placement, Placement::child);
    EXPECT_EQ(prev->window_spec.host, 0u);
    EXPECT_EQ(m.platform.cursor_count(), -1);  // hidden once, never shown again
    // A fresh machine, so that the empty window list speaks for this refused start alone.
    Machine second;
    second.platform.add_foreign_window("TPrev");
    EXPECT_EQ(second.run("/p 0"), 0);
    EXPECT_TRUE(second.platform.windows().empty());
  }
}

}  // namespace
}  // namespace mirte::app
