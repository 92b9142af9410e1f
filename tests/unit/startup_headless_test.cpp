// Start-up wired to the real saver and preview, on the headless platform: what the Linux program does
// after it has opened the display.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "preview/preview_window.h"
#include "saver/random.h"
#include "saver/run_saver.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using platform::EventType;
using platform::headless::HeadlessPlatform;

// One platform, store and random source live as long as the Program, so a second run() on the same
// object meets the windows, cursor count and settings_runs that the first one left.
struct Program {
  HeadlessPlatform platform{320, 240};
  settings::MemoryStore store;
  saver::Random random = saver::Random::fixed(7);
  int settings_runs = 0;

  // The hooks capture this, which holds because run_startup() finishes before run() returns. The
  // line is split with a program name in front, so command_line holds only the arguments.
  int run(const std::string& command_line) {
    StartupHooks hooks;
    // The comma counts the call first and then gives 0 as the exit code.
    hooks.run_settings = [this] { return ++settings_runs, 0; };
    hooks.run_saver = [this] { return saver::run_saver(platform, store, random); };
    hooks.run_preview = [this](platform::WindowHandle window, platform::WindowHandle host, std::int32_t w,
                               std::int32_t h) {
      // The preview learns only whether it has a host, not which one: host 0 means a window of its
      // own.
      return preview::run_preview_window(platform, window, w, h, host != 0);
    };
    hooks.window_error = [](const platform::PlatformError& e) { return x11_window_error(e.code, e.message); };
    hooks.module_name = "mirte";
    return run_startup(platform, split_command_line("mirte " + command_line), hooks);
  }
};

TEST(StartupHeadless, SaverRunsUntilAKeyAndLeavesNothingBehind) {
  Program program;
  program.store.values = {{"Speed", 20}, {"Number", 3}, {"BkGround", 1}};
  // The saver window is the first window created: handle 1.
  program.platform.post_at(130, {EventType::key_down, 1, 0, 0, 38});
  // The key press has to be queued beforehand, because run() does not return until the saver has
  // ended.
  EXPECT_EQ(program.run("/s"), 0);
  // The platform keeps the record of a destroyed window, so its state can still be read here.
  const auto* window = program.platform.window(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->window_spec.class_name, "TSCRForm");
  EXPECT_TRUE(window->destroyed);
  EXPECT_GT(window->presents, 3);
  // Zero means that each hiding of the cursor was matched by a showing.
  EXPECT_EQ(program.platform.cursor_count(), 0);
}

// The 64 x 64 picture is centred: (152 - 64) / 2 = 44 and (112 - 64) / 2 = 24.
TEST(StartupHeadless, PreviewInA152By112HostDrawsThePictureAt44And24) {
  Program program;
  platform::PlatformError error;
  const auto host = program.platform.create_window({"Host", "Host", 0, false}, error);
  ASSERT_TRUE(host);
  // Bounds are left, top, right, bottom: 252 - 100 = 152 wide, 192 - 80 = 112 high.
  program.platform.set_window_bounds(*host, {100, 80, 252, 192});
  // Handles are given out in sequence, so the preview will be *host + 1. The event is queued for
  // it before it exists, and it ends the run.
  program.platform.post_at(10, {EventType::host_gone, *host + 1, 0, 0, 0});
  EXPECT_EQ(program.run("/p " + std::to_string(*host)), 0);

  const auto* prev = program.platform.window(*host + 1);
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->window_spec.class_name, "TPrev");
  EXPECT_EQ(prev->window_spec.parent, *host);
  // A child's bounds count from its host's corner, so the host's own 100, 80 must not show up
  // here.
  EXPECT_EQ(prev->bounds, (gfx::Rect{0, 0, 152, 112}));
  ASSERT_EQ(prev->frame.width(), 152);
  ASSERT_EQ(prev->frame.height(), 112);
  // The picture's corners are black background in its own 64 x 64, so look for its colours inside
  // and for nothing but black outside.
  int inside = 0, outside = 0;
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 152; ++x) {
      const bool in = x >= 44 && x < 108 && y >= 24 && y < 88;
      if (prev->frame.at(x, y) != 0) (in ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(program.platform.cursor_count(), 0);  // a hosted preview leaves the cursor alone
}

TEST(StartupHeadless, RefusalsAndFailures) {
  {
    Program program;
    program.platform.add_foreign_window("TSCRForm");
    // "/p 1" names no window, yet it gives 0 and no error: the check for a running saver comes
    // before the handle is used.
    for (const char* command_line : {"/s", "/c", "/p 1", "/a"}) EXPECT_EQ(program.run(command_line), 0);
    EXPECT_TRUE(program.platform.windows().empty());
    EXPECT_EQ(program.settings_runs, 0);
  }
  {
    Program program;
    EXPECT_EQ(program.run("/p 55"), 1);
    ASSERT_EQ(program.platform.error_boxes().size(), 1u);
    EXPECT_NE(
        program.platform.error_boxes()[0].text.find("X11 エラー。コード : 1400.\nHeadless: no window 55"),
        std::string::npos);
    // The application window is hidden before the host is looked up, so the failed start has
    // hidden it too.
    EXPECT_EQ(program.platform.application_window_hides(), 1);
  }
  {
    Program program;
    program.platform.post_at(5, {EventType::close_request, 1, 0, 0, 0});
    EXPECT_EQ(program.run("/p 0"), 0);
    ASSERT_NE(program.platform.window(1), nullptr);
    EXPECT_EQ(program.platform.window(1)->window_spec.parent, 0u);
    EXPECT_EQ(program.platform.cursor_count(), -1);  // hidden once, never shown again
    EXPECT_TRUE(program.platform.find_top_level_window("TPrev"));
    Program second;
    // A foreign window answers the class lookup but is not listed in windows(), so an empty list
    // proves that the second start created nothing.
    second.platform.add_foreign_window("TPrev");
    EXPECT_EQ(second.run("/p 0"), 0);
    EXPECT_TRUE(second.platform.windows().empty());
  }
}

}  // namespace
}  // namespace mirte::app
