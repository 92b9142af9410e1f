// Start-up's order of steps, over the headless platform's call log: which request runs, what is looked up
// and shown first, and how failures are told.
#include "app/program.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/errors.h"
#include "app/host_window.h"
#include "app/request.h"
#include "fake_dialog.h"
#include "no_links.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using platform::EventType;
using platform::Placement;
using platform::PlatformError;
using platform::WindowHandle;
using headless::HeadlessPlatform;
using testing::FakeDialog;
using testing::NoLinks;

// What main builds, around a headless platform (or none: no display). A window the program creates is
// asked to close while it is being created, so every mode's loop ends at once.
struct Fixture {
  Fixture() { platform.deliver_on_create({EventType::close_request}); }

  HeadlessPlatform platform{80, 60};
  bool has_platform = true;
  bool saver_running = false;  // what the backend table found before opening anything
  settings::MemoryStore store{100, 3, 1};
  NoLinks links;
  FakeDialog dialog;
  std::ostringstream out, err;

  int run(const std::string& command_line) {
    Program program{
        .platform = has_platform ? &platform : nullptr,
        .platform_error = {"Test", 0, "no display here"},
        .saver_running = saver_running,
        .store = store,
        .links = links,
        .dialog = dialog,
        .module_name = kModuleName,
        .code_address = kCodeAddress,
        .settings_location = "the settings place",
        .random_seed = 7,
        .out = out,
        .err = err,
    };
    return run_program(program, parse_request(split_command_line("mirte " + command_line)));
  }
  // Which request ran: the first window's class tells the saver from the preview.
  std::string ran() const {
    if (dialog.runs > 0) return "settings";
    if (platform.window_requests().empty()) return "none";
    return platform.window_requests()[0].class_name == "TSCRForm" ? "saver" : "preview";
  }
  // The last-chance box the program shows for `error`.
  static ErrorBox box_for(const AppError& error) { return last_chance_box(error, kModuleName, kCodeAddress); }

  static constexpr const char* kModuleName = "mirte";
  static constexpr std::uintptr_t kCodeAddress = 0x1234;
};

// What the program prints for a bad window id on `command_line`.
std::string window_id_error(const std::string& command_line) {
  std::string error;
  EXPECT_FALSE(host_window(split_command_line("mirte " + command_line), error));
  return error + "\n";
}

TEST(Program, EachModeRunsItsOwnRequest) {
  const struct {
    const char* command_line;
    const char* ran;
  } cases[] = {
      {"", "saver"},
      {"/s", "saver"},
      {"/S", "saver"},
      {"/P 12", "saver"},
      {"/C", "saver"},
      {"/A", "saver"},
      {"--root", "saver"},
      {"-window-id 0x20", "saver"},
      {"-help", "saver"},
      {"--HELP", "saver"},
      {"--helpme", "saver"},
      {"--version1", "saver"},
      {"/c", "settings"},
      {"-c", "settings"},
      {"/c:123", "settings"},
      {"/a", "none"},
      {"-abc", "none"},
      {"/p 12", "preview"},
      {"-p 12", "preview"},
      {"/p 12 extra", "preview"},
      // A host's options are read whole before the first two characters: "-count" is no "-c".
      {"-count 3", "saver"},
      {"--count 3", "saver"},
      {"-background black", "saver"},
      {"-speed 100 /c", "saver"},
      {"-counter", "settings"},
      {"-c 3", "settings"},
      // Options mean nothing to the other requests, bad values included.
      {"/c --count 0", "settings"},
      {"/p 12 --speed 1", "preview"},
      {"/a --background blue", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    Fixture f;
    f.platform.add_host_window(12, {0, 0, 10, 10});
    f.platform.add_host_window(0x20, {0, 0, 10, 10});
    EXPECT_EQ(f.run(c.command_line), 0);
    EXPECT_EQ(f.ran(), c.ran);
    EXPECT_TRUE(f.platform.error_boxes().empty());
    EXPECT_EQ(f.out.str() + f.err.str(), "");
  }
}

TEST(Program, SaverWindowFromTheHostFlags) {
  const struct {
    const char* command_line;
    Placement placement;
    WindowHandle host;
    WindowHandle window;  // what the saver draws into and lets go of at the end
  } cases[] = {
      {"/s", Placement::cover_screen, 0, 1},
      {"/s --root", Placement::adopt_root, 0, 1},
      {"-window-id 0x20", Placement::adopt_window, 0x20, 0x20},
      {"--window-id 32 -root", Placement::adopt_window, 0x20, 0x20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    Fixture f;
    f.platform.add_host_window(0x20, {0, 0, 10, 10});
    EXPECT_EQ(f.run(c.command_line), 0);
    const auto& requests = f.platform.window_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].class_name, "TSCRForm");
    EXPECT_EQ(requests[0].caption, "SCRForm");
    EXPECT_EQ(requests[0].placement, c.placement);
    EXPECT_EQ(requests[0].host, c.host);
    EXPECT_EQ(f.store.calls, (std::vector<std::string>{"read Speed", "read Number", "read BkGround"}));
    EXPECT_EQ(f.platform.calls().back(), "destroy " + std::to_string(c.window));
  }
}

TEST(Program, SettingsDialogGetsTheProgramsStoreAndLinksAndGivesTheExitCode) {
  Fixture f;
  f.dialog.exit_code = 5;
  EXPECT_EQ(f.run("/c"), 5);
  EXPECT_EQ(f.dialog.seen_store, &f.store);
  EXPECT_EQ(f.dialog.seen_links, &f.links);
  EXPECT_EQ(f.platform.calls(), std::vector<std::string>{"find TSCRForm"});
}

TEST(Program, RunningSaverRefusesEveryStartBeforeAnythingElse) {
  // Bad option values and window ids included: a refused start uses neither, so it reports neither.
  for (const char* command_line :
       {"", "/s", "/c", "/a", "/p 12", "/p abc", "/p", "--root", "-window-id 0x20", "--count 0",
        "-count 80 -root", "/s --background blue", "--speed", "-window-id nope", "/s --window-id"}) {
    SCOPED_TRACE(command_line);
    Fixture f;
    f.platform.add_foreign_window("TSCRForm");
    f.platform.add_host_window(12, {0, 0, 10, 10});
    EXPECT_EQ(f.run(command_line), 0);
    EXPECT_EQ(f.ran(), "none");
    EXPECT_EQ(f.platform.calls(), std::vector<std::string>{"find TSCRForm"});
    EXPECT_EQ(f.out.str() + f.err.str(), "");
    EXPECT_TRUE(f.store.calls.empty());

    // Where the backend table found a running saver before opening anything (Linux: a Wayland saver,
    // seen by its lock), the platform is not asked, and a missing platform is not reported.
    for (const bool has_platform : {true, false}) {
      SCOPED_TRACE(has_platform ? "the table's answer" : "the table's answer without a platform");
      Fixture g;
      g.has_platform = has_platform;
      g.saver_running = true;
      EXPECT_EQ(g.run(command_line), 0);
      EXPECT_EQ(g.ran(), "none");
      EXPECT_TRUE(g.platform.calls().empty());
      EXPECT_EQ(g.out.str() + g.err.str(), "");
    }
  }
  // The table's "none seen" leaves the opened platform to tell.
  Fixture f;
  f.platform.add_foreign_window("TSCRForm");
  f.saver_running = false;
  EXPECT_EQ(f.run("/c"), 0);
  EXPECT_EQ(f.ran(), "none");
  EXPECT_EQ(f.platform.calls(), std::vector<std::string>{"find TSCRForm"});
}

TEST(Program, TopLevelPreviewRefusesOnlyAnotherPreview) {
  Fixture f;
  f.platform.add_foreign_window("TPrev");
  f.platform.add_host_window(12, {0, 0, 10, 10});
  EXPECT_EQ(f.run("/p 12"), 0);
  EXPECT_EQ(f.ran(), "none");
  EXPECT_EQ(f.platform.calls(), (std::vector<std::string>{"find TSCRForm", "find TPrev"}));

  for (const char* other : {"/s", "/c"}) {
    SCOPED_TRACE(other);
    Fixture g;
    g.platform.add_foreign_window("TPrev");
    EXPECT_EQ(g.run(other), 0);
    EXPECT_NE(g.ran(), "none");
  }
}

TEST(Program, PreviewStepsInOrderWithTheHostsOuterSize) {
  Fixture f;
  f.platform.add_host_window(4660, {100, 50, 300, 200});  // 200 x 150, anywhere on the screen
  EXPECT_EQ(f.run("/p 4660"), 0);
  const std::vector<std::string> expected = {
      "find TSCRForm",          "find TPrev", "show 4660 on",         "rect 4660",
      "create TPrev host 4660", "show 1 on",  "bounds 1 0 0 200 150", "destroy 1",
  };
  EXPECT_EQ(f.platform.calls(), expected);
  ASSERT_EQ(f.platform.window_requests().size(), 1u);
  EXPECT_EQ(f.platform.window_requests()[0].placement, Placement::child);
  EXPECT_EQ(f.platform.window_requests()[0].caption, "Prev");
  EXPECT_TRUE(f.store.calls.empty()) << "the preview reads no settings";
}

TEST(Program, PreviewHandleForms) {
  const struct {
    const char* command_line;
    WindowHandle host;
  } cases[] = {
      {"/p 0x1234", 0x1234},  {"/p $1234", 0x1234},           {"/p   42", 42},
      {"/p -1", 0xFFFFFFFFu}, {"/p 0xFFFFFFFF", 0xFFFFFFFFu}, {"/p +7", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    Fixture f;
    f.platform.add_host_window(c.host, {0, 0, 64, 64});
    EXPECT_EQ(f.run(c.command_line), 0);
    ASSERT_EQ(f.platform.window_requests().size(), 1u);
    EXPECT_EQ(f.platform.window_requests()[0].host, c.host);
    EXPECT_TRUE(f.platform.error_boxes().empty());
  }
}

TEST(Program, PreviewWithoutHostIsTopLevelSizedZeroWithTheCursorHiddenFirst) {
  Fixture f;
  EXPECT_EQ(f.run("/p 0"), 0);
  ASSERT_EQ(f.platform.window_requests().size(), 1u);
  EXPECT_EQ(f.platform.window_requests()[0].host, 0u);
  // The creation handler runs before the window exists.
  const std::vector<std::string> expected = {
      "find TSCRForm",       "find TPrev", "show 0 on",        "rect 0",    "cursor off",
      "create TPrev host 0", "show 1 on",  "bounds 1 0 0 0 0", "destroy 1",
  };
  EXPECT_EQ(f.platform.calls(), expected);
}

TEST(Program, BadHandleShowsTheConversionErrorAndExitsOne) {
  const std::string forty(40, '7');
  const struct {
    std::string command_line;
    std::string quoted;  // the text the message quotes
  } cases[] = {
      {"/p", "''"},
      {"/p:123", "''"},
      {"-p abc", "'abc'"},
      {"/p 12x", "'12x'"},
      {"/p 0x", "'0x'"},
      {"/p 4294967296", "'4294967296'"},
      // A handle of any length is quoted cut to forty characters, the last of them the mark.
      {"/p " + forty, "'" + forty + "'"},
      {"/p 8" + forty, "'8" + std::string(38, '7') + "…'"},
      {"/p " + std::string(3000, '9'), "'" + std::string(39, '9') + "…'"},
      {"/p 0x" + std::string(131069, 'f'), "'0x" + std::string(37, 'f') + "…'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line.substr(0, 60));
    Fixture f;
    EXPECT_EQ(f.run(c.command_line), 1);
    EXPECT_EQ(f.ran(), "none");
    ASSERT_EQ(f.platform.error_boxes().size(), 1u);
    // Spelled out here, not taken from conversion_error: the quoted value's cut is what is tested.
    EXPECT_EQ(f.platform.error_boxes()[0].title, "アプリケーション エラー");
    const std::string expected = "EConvertErrorがモジュール mirte の " +
                                 std::string(2 * sizeof(void*) - 4, '0') + "1234 で発生しました。\n" +
                                 c.quoted + " は整数ではありません.";
    EXPECT_EQ(f.platform.error_boxes()[0].text, expected);
    // Nothing but the lookups comes before the box.
    EXPECT_EQ(f.platform.calls(), (std::vector<std::string>{"find TSCRForm", "find TPrev", "error_box"}));
  }
}

TEST(Program, HandleNamingNoWindowShowsTheWindowErrorFromItsFields) {
  Fixture f;
  EXPECT_EQ(f.run("/p 999"), 1);
  ASSERT_EQ(f.platform.error_boxes().size(), 1u);
  // The headless platform's own failure for a handle that names no window.
  const ErrorBox expected = Fixture::box_for(window_error(PlatformError{"headless", 1400, "no window 999"}));
  EXPECT_EQ(f.platform.error_boxes()[0].title, expected.title);
  EXPECT_EQ(f.platform.error_boxes()[0].text, expected.text);
  EXPECT_EQ(f.platform.calls().back(), "error_box");
  EXPECT_EQ(f.err.str(), "");
}

TEST(Program, SaverWindowThatCannotBeHad) {
  // Our own window: the box. A host's window: one line, no box, since nobody would see it there.
  const struct {
    const char* command_line;
    bool box;
  } cases[] = {
      {"/s", true},
      {"-window-id 0x7fffff", false},
      {"--root", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    Fixture f;
    f.platform.fail_next_window("no such window");
    const PlatformError failure{"headless", 1, "no such window"};  // how the headless platform fails it
    EXPECT_EQ(f.run(c.command_line), 1);
    if (c.box) {
      ASSERT_EQ(f.platform.error_boxes().size(), 1u);
      EXPECT_EQ(f.platform.error_boxes()[0].title, "アプリケーション エラー");
      EXPECT_EQ(f.platform.error_boxes()[0].text, window_error(failure).message);
      EXPECT_EQ(f.err.str(), "");
    } else {
      EXPECT_TRUE(f.platform.error_boxes().empty());
      EXPECT_EQ(f.err.str(), "mirte: " + failure.message() + "\n");
    }
    EXPECT_TRUE(f.store.calls.empty()) << "no creation handler without a window";
  }
}

TEST(Program, HelpAndVersionNeedNothingAndComeFirstWhereverTheyStand) {
  const struct {
    const char* command_line;
    bool version;
  } cases[] = {
      {"--help", false},
      {"--help /s", false},
      {"/s --help -count 3", false},
      {"-root --help", false},
      {"/c --help", false},
      {"/p 12 --help", false},
      {"/p --help", false},
      {"-count 80 --help", false},  // before the bad value is told
      {"--window-id --help", false},
      {"--version", true},
      {"--version /c", true},
      {"/s --version -root", true},
      {"/c --version", true},
      {"/p abc --version", true},
      {"--version --help", true},  // the first question is answered
      {"/a --help --version", false},
  };
  for (const bool has_platform : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.command_line) + (has_platform ? "" : " without a platform"));
      Fixture f;
      f.has_platform = has_platform;
      f.platform.add_foreign_window("TSCRForm");  // answered even while a saver runs
      f.platform.add_host_window(12, {0, 0, 10, 10});
      EXPECT_EQ(f.run(c.command_line), 0);
      EXPECT_TRUE(f.platform.calls().empty());
      EXPECT_EQ(f.ran(), "none");
      EXPECT_EQ(f.err.str(), "");
      if (c.version) {
        EXPECT_EQ(f.out.str(), "mirte " MIRTE_TEST_VERSION "\n");
      } else {
        const std::string usage = f.out.str();
        for (const char* part :
             {"/s", "/c", "/p ID", "/a", "-s", "-c", "-p ID", "-a", "-window-id ID", "--window-id ID",
              "-root", "--root", "--speed MS", "--count N", "--background star|black|desktop", "exit code 2",
              "Settings file: the settings place\n"}) {
          EXPECT_NE(usage.find(part), std::string::npos) << part;
        }
      }
    }
  }
}

TEST(Program, WithoutAPlatformOnlyThePasswordRequestAndCommandLineMistakesAreAnswered) {
  const struct {
    const char* command_line;
    int code;
    const char* err;
  } cases[] = {
      {"/a", 0, ""},
      {"-abc", 0, ""},
      {"/a --window-id", 0, ""},
      {"/s", 1, "mirte: Test: no display here\n"},
      {"", 1, "mirte: Test: no display here\n"},
      {"--root", 1, "mirte: Test: no display here\n"},
      {"/c", 1, "mirte: Test: no display here\n"},
      {"/p 12", 1, "mirte: Test: no display here\n"},
      {"/s --window-id zz", 1, nullptr},  // the window id's own error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    Fixture f;
    f.has_platform = false;
    EXPECT_EQ(f.run(c.command_line), c.code);
    EXPECT_EQ(f.err.str(), c.err ? c.err : window_id_error(c.command_line));
    EXPECT_EQ(f.out.str(), "");
    EXPECT_EQ(f.dialog.runs, 0);
  }
}

TEST(Program, SaverOptionsReplaceOnlyTheirKeysForTheRun) {
  Fixture f;
  EXPECT_EQ(f.run("-root -count 3 -background black"), 0);
  ASSERT_EQ(f.platform.window_requests().size(), 1u);
  EXPECT_EQ(f.platform.window_requests()[0].placement, Placement::adopt_root);
  EXPECT_EQ(f.store.calls, (std::vector<std::string>{"read Speed"}));
}

TEST(Program, BadSaverOptionIsOneLineAndExitTwoBeforeAnythingButTheSaverLookup) {
  for (const bool has_platform : {true, false}) {
    for (const char* command_line : {"--count 0", "-count 51 -root", "/s --speed 20", "--background"}) {
      SCOPED_TRACE(command_line);
      Fixture f;
      f.has_platform = has_platform;
      EXPECT_EQ(f.run(command_line), 2);
      const std::string err = f.err.str();
      EXPECT_EQ(err.rfind("mirte: -", 0), 0u) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
      // Only the lookup of a running saver comes before it.
      EXPECT_EQ(f.platform.calls(),
                has_platform ? std::vector<std::string>{"find TSCRForm"} : std::vector<std::string>{});
      EXPECT_TRUE(f.store.calls.empty());
    }
  }
}

TEST(Program, BadWindowIdStopsOnlyTheSaver) {
  Fixture f;
  EXPECT_EQ(f.run("-window-id nope"), 1);
  EXPECT_EQ(f.err.str(), window_id_error("-window-id nope"));
  EXPECT_EQ(f.platform.calls(), std::vector<std::string>{"find TSCRForm"});
  Fixture g;
  EXPECT_EQ(g.run("/c --window-id"), 0);
  EXPECT_EQ(g.ran(), "settings");
}

}  // namespace
}  // namespace mirte::app
