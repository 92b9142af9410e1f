/*
 * Runs run_startup() against a platform that writes down its calls and hooks that note which mode
 * was reached, so both the choice of mode and the order of its steps can be checked. run() splits
 * a command line, passes it on with the hooks and returns the exit code; the tests then read the
 * Ran record and the platform's lists. Refused starts exit with 0 and show no box, while a bad or
 * unknown preview handle exits with 1 after one error box. Windows a test needs must be declared
 * in other_windows before the run.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace mirte::app {
namespace {

using platform::WindowHandle;

// A platform that records the start-up's calls in order; windows are only what the test declares.
class RecordingPlatform final : public platform::Platform {
 public:
  std::set<std::string> top_level_classes;          // what the single-instance lookups find
  std::map<WindowHandle, gfx::Rect> other_windows;  // windows of other processes, by handle
  bool fail_create = false;
  std::vector<std::string> calls;
  std::vector<platform::WindowSpec> created;
  std::vector<std::pair<std::string, std::string>> boxes;
  // Starts at a value no test expects, so that a match with {0, 0, 0, 0} proves
  // set_window_bounds() was called.
  gfx::Rect last_bounds{-1, -1, -1, -1};

  // This call, like tick_count(), present() and the other overrides that push nothing, stays out
  // of calls, so the exact comparisons of that list do not depend on it.
  gfx::Rect screen_rect() override { return {0, 0, 800, 600}; }
  std::uint32_t tick_count() override { return 0; }
  bool find_top_level_window(std::string_view class_name) override {
    calls.push_back("find " + std::string(class_name));
    return top_level_classes.contains(std::string(class_name));
  }
  void show_error_box(std::string_view title, std::string_view text) override {
    calls.push_back("error_box");
    boxes.emplace_back(title, text);
  }
  std::optional<WindowHandle> create_window(const platform::WindowSpec& window_spec,
                                            platform::PlatformError& error) override {
    calls.push_back("create " + window_spec.class_name + " parent " + std::to_string(window_spec.parent));
    created.push_back(window_spec);
    // Parent 0 asks for a top-level window and passes. Any other parent must be in other_windows:
    // with only 12 declared, parent 999 fails with code 3. The attempt is already recorded by
    // then, in calls and in created.
    if (fail_create || (window_spec.parent != 0 && !other_windows.contains(window_spec.parent))) {
      error = {3, "TEST: no such window"};
      return std::nullopt;
    }
    // Each created window gets the same handle, so the recorded calls can tell windows apart only
    // while a test creates one.
    return kPrev;
  }
  void show_window(WindowHandle window, bool show) override {
    calls.push_back("show " + std::to_string(window) + (show ? " on" : " off"));
  }
  std::optional<gfx::Rect> window_rect(WindowHandle window) override {
    calls.push_back("rect " + std::to_string(window));
    // Only declared windows have a rectangle; the created one, kPrev, has none.
    if (auto found = other_windows.find(window); found != other_windows.end()) return found->second;
    return std::nullopt;
  }
  void set_window_bounds(WindowHandle window, const gfx::Rect& bounds) override {
    calls.push_back("bounds " + std::to_string(window));
    last_bounds = bounds;
  }
  void destroy_window(WindowHandle) override { calls.push_back("destroy"); }
  void present(WindowHandle, const gfx::Bitmap&, std::span<const gfx::Rect>) override {}
  bool capture_screen(gfx::Bitmap&) override { return false; }
  void show_cursor(bool) override { calls.push_back("cursor"); }
  void close_input_method_status(WindowHandle) override {}
  void hide_application_window() override { calls.push_back("hide_app"); }
  void dispatch_events(platform::EventSink&) override {}
  void wait_for_event(std::uint32_t) override {}

  // Differs from the host handles the tests use, so a mix-up of preview and host shows.
  static constexpr WindowHandle kPrev = 77;
};

// Which mode's hook ran, with what.
struct Ran {
  std::string what = "none";
  WindowHandle preview = 0, host = 0;
  std::int32_t width = -1, height = -1;
};

// The hooks hold a reference to ran, so it must outlive them.
StartupHooks hooks_into(Ran& ran) {
  StartupHooks hooks;
  hooks.run_settings = [&ran] {
    ran.what = "settings";
    return 0;
  };
  hooks.run_saver = [&ran] {
    ran.what = "saver";
    return 0;
  };
  hooks.run_preview = [&ran](WindowHandle window, WindowHandle host, std::int32_t w, std::int32_t h) {
    // Replaces the whole record, in the order the fields are declared: what, preview, host, width,
    // height.
    ran = {"preview", window, host, w, h};
    return 0;
  };
  hooks.window_error = [](const platform::PlatformError& e) {
    return AppError{"EWindowTest", "window error " + std::to_string(e.code)};
  };
  hooks.module_name = "mirte";
  // A short address, so that the zero padding in the error box can be checked.
  hooks.code_address = 0x1234;
  return hooks;
}

int run(RecordingPlatform& platform, const std::string& command_line, Ran& ran) {
  return run_startup(platform, split_command_line("mirte " + command_line), hooks_into(ran));
}

// The table fixes the parsing rules: only a lower-case c, p or a picks another mode, so "/P 12"
// runs the saver. Only the first letter after the switch sign counts, so "-abc" acts as "/a",
// which runs nothing and still exits with 0. Words after the handle are ignored.
TEST(Startup, EachModeRunsItsOwnHook) {
  const struct {
    const char* command_line;
    const char* ran;
  } cases[] = {
      {"", "saver"},      {"/s", "saver"},      {"/S", "saver"},        {"/P 12", "saver"},
      {"/C", "saver"},    {"/A", "saver"},      {"--root", "saver"},    {"-window-id 0x20", "saver"},
      {"/c", "settings"}, {"-c", "settings"},   {"/c:123", "settings"}, {"/a", "none"},
      {"-abc", "none"},   {"/p 12", "preview"}, {"-p 12", "preview"},   {"/p 12 extra", "preview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    RecordingPlatform platform;
    // The "/p 12" cases need this host, or creating the preview would fail before its hook.
    platform.other_windows[12] = {0, 0, 10, 10};
    Ran ran;
    EXPECT_EQ(run(platform, c.command_line, ran), 0);
    EXPECT_EQ(ran.what, c.ran);
    EXPECT_TRUE(platform.boxes.empty());
  }
}

TEST(Startup, RunningSaverRefusesEveryStartBeforeAnythingElse) {
  for (const char* command_line : {"", "/s", "/c", "/a", "/p 12", "/p abc"}) {
    SCOPED_TRACE(command_line);
    RecordingPlatform platform;
    platform.top_level_classes = {"TSCRForm"};
    platform.other_windows[12] = {0, 0, 10, 10};
    Ran ran;
    EXPECT_EQ(run(platform, command_line, ran), 0);
    EXPECT_EQ(ran.what, "none");
    // The whole list is compared: one lookup and then nothing. Even "/p abc" is refused quietly,
    // before its handle is converted.
    EXPECT_EQ(platform.calls, std::vector<std::string>{"find TSCRForm"});
  }
}

TEST(Startup, TopLevelPreviewRefusesOnlyAnotherPreview) {
  RecordingPlatform platform;
  platform.top_level_classes = {"TPrev"};
  platform.other_windows[12] = {0, 0, 10, 10};
  Ran ran;
  EXPECT_EQ(run(platform, "/p 12", ran), 0);
  EXPECT_EQ(ran.what, "none");
  // The saver is looked up first, then the preview, and the start ends before the application
  // window is hidden.
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"find TSCRForm", "find TPrev"}));

  // The same platform still reports a TPrev window, which does not stop the saver or the settings.
  for (const char* other : {"/s", "/c"}) {
    SCOPED_TRACE(other);
    Ran again;
    EXPECT_EQ(run(platform, other, again), 0);
    EXPECT_NE(again.what, "none");
  }
}

TEST(Startup, PreviewStepsInOrderWithTheHostsOuterSize) {
  RecordingPlatform platform;
  platform.other_windows[4660] = {100, 50, 300, 200};  // 200 x 150, anywhere on the screen
  Ran ran;
  EXPECT_EQ(run(platform, "/p 4660", ran), 0);
  // The host's rectangle is read before the preview is created, and the bounds are set only after
  // the preview is shown.
  const std::vector<std::string> expected = {
      "find TSCRForm", "find TPrev", "hide_app", "show 4660 on", "rect 4660", "create TPrev parent 4660",
      "show 77 on",    "bounds 77",
  };
  EXPECT_EQ(platform.calls, expected);
  // Only the size is taken from the host: 300 - 100 = 200 and 200 - 50 = 150. The origin is 0, 0
  // since a child is placed relative to its parent.
  EXPECT_EQ(platform.last_bounds, (gfx::Rect{0, 0, 200, 150}));
  ASSERT_EQ(platform.created.size(), 1u);
  EXPECT_FALSE(platform.created[0].covers_screen);
  EXPECT_EQ(ran.what, "preview");
  EXPECT_EQ(ran.preview, RecordingPlatform::kPrev);
  EXPECT_EQ(ran.host, 4660u);
  EXPECT_EQ(ran.width, 200);
  EXPECT_EQ(ran.height, 150);
}

// Decimal, 0x and $ forms are accepted, as are signs and extra spaces. A negative number wraps to
// 32 bits: -1 becomes 0xFFFFFFFF.
TEST(Startup, PreviewHandleFormsAndTheirWindows) {
  const struct {
    const char* command_line;
    WindowHandle host;
  } cases[] = {
      {"/p 0x1234", 0x1234},  {"/p $1234", 0x1234},           {"/p   42", 42},
      {"/p -1", 0xFFFFFFFFu}, {"/p 0xFFFFFFFF", 0xFFFFFFFFu}, {"/p +7", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    RecordingPlatform platform;
    // Declared under the expected value, so a wrongly parsed handle would also fail to create the
    // preview.
    platform.other_windows[c.host] = {0, 0, 64, 64};
    Ran ran;
    EXPECT_EQ(run(platform, c.command_line, ran), 0);
    EXPECT_EQ(ran.host, c.host);
  }
}

TEST(Startup, PreviewWithoutHostIsTopLevelAndSizedZero) {
  RecordingPlatform platform;
  Ran ran;
  EXPECT_EQ(run(platform, "/p 0", ran), 0);
  ASSERT_EQ(platform.created.size(), 1u);
  EXPECT_EQ(platform.created[0].parent, 0u);
  EXPECT_EQ(platform.last_bounds, (gfx::Rect{0, 0, 0, 0}));
  EXPECT_EQ(ran.what, "preview");
}

// The whole word must be a number that fits 32 bits: "12x" fails for its tail, and 4294967296 is
// one more than 0xFFFFFFFF.
TEST(Startup, BadHandleShowsTheConversionErrorAndExitsOne) {
  const struct {
    const char* command_line;
    const char* quoted;  // the text the message quotes
  } cases[] = {
      {"/p", "''"},        {"/p:123", "''"},  {"-p abc", "'abc'"},
      {"/p 12x", "'12x'"}, {"/p 0x", "'0x'"}, {"/p 4294967296", "'4294967296'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    RecordingPlatform platform;
    Ran ran;
    EXPECT_EQ(run(platform, c.command_line, ran), 1);
    EXPECT_EQ(ran.what, "none");
    EXPECT_TRUE(platform.created.empty());
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].first, "アプリケーション エラー");
    // The address is padded to two hex digits per pointer byte. With 8-byte pointers that is 16
    // digits: 12 zeros and then 1234.
    const std::string expected = "EConvertErrorがモジュール mirte の " +
                                 std::string(2 * sizeof(void*) - 4, '0') + "1234 で発生しました。\n" +
                                 c.quoted + " は整数ではありません.";
    EXPECT_EQ(platform.boxes[0].second, expected);
    // The application window is hidden before the conversion, as on the other platform.
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"find TSCRForm", "find TPrev", "hide_app", "error_box"}));
  }
}

TEST(Startup, HandleNamingNoWindowShowsTheWindowErrorAndExitsOne) {
  RecordingPlatform platform;
  Ran ran;
  // 999 converts well but is not in other_windows, so the failure comes from create_window() with
  // code 3.
  EXPECT_EQ(run(platform, "/p 999", ran), 1);
  EXPECT_EQ(ran.what, "none");
  ASSERT_EQ(platform.boxes.size(), 1u);
  // Compares only the start, up to the module name. The length is taken in bytes from the same
  // text, as the Japanese characters take several bytes each.
  EXPECT_EQ(platform.boxes[0].second.substr(0, std::string("EWindowTestがモジュール mirte").size()),
            "EWindowTestがモジュール mirte");
  // The box adds the full stop; the hook's message has none.
  EXPECT_TRUE(platform.boxes[0].second.ends_with("\nwindow error 3."));
  EXPECT_EQ(platform.calls.back(), "error_box");
}

TEST(X11WindowError, WordsTheCodeAndDescription) {
  const AppError error = x11_window_error(3, "window 0x1f does not exist");
  EXPECT_EQ(error.message, "X11 エラー。コード : 3.\nwindow 0x1f does not exist");
  // The box text opens with the error's class name, which is 9 characters long here.
  EXPECT_EQ(last_chance_box(error, "mirte", 0).text.substr(0, 9), "EX11Error");
}

}  // namespace
}  // namespace mirte::app
