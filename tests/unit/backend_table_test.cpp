// The command line read into a request, and the backend table's choice for it, with fake rows that log
// what they are asked.
#include "app/backend_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "fake_dialog.h"
#include "no_links.h"
#include "platform/headless/headless_platform.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using platform::BackendRow;
using platform::Placement;
using platform::PlatformError;
using platform::Showing;
using platform::Start;
using headless::HeadlessPlatform;

// The program name is put in front, so `command_line` holds just what follows it, and an empty
// string still gives one argument. With the default empty `own`, no word is taken out as a flag.
Request request_for(const std::string& command_line, std::vector<std::string_view> own = {}) {
  return parse_request(split_command_line("mirte " + command_line), own);
}

TEST(Request, OwnFlagsLeaveTheArgumentsWhereverTheyStand) {
  const struct {
    const char* command_line;
    Mode mode;
    std::vector<std::string> flags;
    const char* preview_host;
  } cases[] = {
      {"--wayland /c", Mode::settings, {"--wayland"}, ""},
      {"/p --wayland 12", Mode::preview, {"--wayland"}, "12"},
      {"/p 12 --wayland", Mode::preview, {"--wayland"}, "12"},
      {"--wayland", Mode::saver, {"--wayland"}, ""},
      {"--wayland --other --wayland /a", Mode::password, {"--wayland", "--other", "--wayland"}, ""},
      {"--Wayland /c", Mode::saver, {}, ""},  // read whole, case counting: a host's argument
      {"/c --wayland2", Mode::settings, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    // --other is an own flag as well, so the fifth case shows that order and repeats are kept:
    // three entries stay in `flags`, and /a, by then the first argument left, picks the mode.
    const Request request = request_for(c.command_line, {"--wayland", "--other"});
    EXPECT_EQ(request.mode, c.mode);
    EXPECT_EQ(request.flags, c.flags);
    EXPECT_EQ(request.preview_host, c.preview_host);
    // This shorthand holds because each case that keeps a flag has --wayland among them. A case
    // that kept --other alone would need its own expected value.
    EXPECT_EQ(request.has_flag("--wayland"), !c.flags.empty());
  }
  // Without rows that read it, the flag is a host's argument like any other.
  const Request plain = request_for("--wayland /c");
  EXPECT_TRUE(plain.flags.empty());
  // The flag is still the first argument here, and its first two characters name no mode, so the
  // saver is chosen although /c follows.
  EXPECT_EQ(plain.mode, Mode::saver);
  EXPECT_EQ(plain.program_file, "mirte");
}

TEST(Request, SaverPlacementOptionsAndTheFirstMistake) {
  const struct {
    const char* command_line;
    bool covers_screen;
    int mistake_code;
  } cases[] = {
      {"", true, 0},
      {"/s --count 3", true, 0},
      {"-root", false, 0},
      {"--window-id 0x20", false, 0},
      {"/s --count 80", true, 2},
      {"--window-id zz --count 80", false, 1},  // the window id is told first
      {"/s --scale 9", true, 2},
      {"/s --count 80 --scale 2", true, 2},
      {"--window-id zz --scale 0", false, 1},
      {"/c --window-id zz", false, 0},  // only the saver reads them
      {"/p 12", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    const Request request = request_for(c.command_line);
    EXPECT_EQ(request.covers_screen(), c.covers_screen);
    EXPECT_EQ(request.mistake_code, c.mistake_code);
    EXPECT_EQ(request.mistake.empty(), c.mistake_code == 0) << request.mistake;
  }
  const Request options = request_for("-root --count 3 --background black");
  ASSERT_TRUE(options.where && options.options);
  EXPECT_EQ(options.where->placement, Placement::adopt_root);
  EXPECT_EQ(options.options->count, 3);
  EXPECT_EQ(options.options->background, 1);
  EXPECT_EQ(options.scale, 0) << "auto without the option";
  EXPECT_EQ(request_for("-root --scale 3 --count 2").scale, 3);
  EXPECT_EQ(request_for("--help /s --version").question, "--help");
  EXPECT_EQ(request_for("/s --version").question, "--version");
  EXPECT_EQ(request_for("/s -help").question, "");
}

TEST(Request, WhatItShowsInTheRowsTerms) {
  const struct {
    const char* command_line;
    Showing showing;
  } cases[] = {
      {"", Showing::saver_over_screen},
      {"/s --count 80", Showing::saver_over_screen},  // a bad option still asks for that window
      {"-root", Showing::saver_in_host},
      {"--window-id 0x20", Showing::saver_in_host},
      {"--window-id zz", Showing::saver_in_host},
      {"/p 12", Showing::preview},
      {"/c", Showing::settings_dialog},
      {"/a", Showing::nothing},
  };
  // The answer follows the place that was asked for, not whether the value can be used: an
  // unreadable window id still counts as a host window.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    EXPECT_EQ(backend_start(request_for(c.command_line)).showing, c.showing);
  }
  // Flags taken out of the line travel on into the Start, which is where a row can ask for them.
  const Start start = backend_start(request_for("/c --cover", {"--cover"}));
  EXPECT_TRUE(start.has_flag("--cover"));
  EXPECT_FALSE(start.has_flag("--other"));
}

// Fake rows: what each is asked goes to one log, and what it answers is set per test.
struct Script {
  // Tests compare the entire list, so a question that is skipped, repeated or asked out of order
  // fails them.
  std::vector<std::string> log;
  bool covering_saver_running = false;  // what row "lock" sees without opening
  bool cover_opens = true;              // whether row "cover" opens
  bool anything_opens = true;           // whether row "anything" opens
};
// The rows' lambdas capture nothing and reach this object directly, so its state outlives a test
// unless it is reset.
Script script;

// A platform whose screen width tells which row opened it.
std::unique_ptr<platform::Platform> opened_by(int row) {
  // Row "cover" passes 1 and row "anything" passes 2, which leaves 0 free in which_row for
  // "nothing opened".
  return std::make_unique<HeadlessPlatform>(row, 1);
}
int which_row(const OpenedBackend& opened) {
  return opened.platform ? opened.platform->screen_rect().width() : 0;
}

// Row 1: the saver over the screen, with a lock it can see without opening.
const BackendRow kCover{
    .name = "cover",
    .own_flag = "--cover",
    .serves =
        [](const Start& start) {
          // Logged before answering, so a refusal leaves its trace too.
          script.log.push_back("cover serves?");
          return start.showing == Showing::saver_over_screen;
        },
    .saver_running =
        [](const Start&) {
          script.log.push_back("cover running?");
          return script.covering_saver_running;
        },
    .open = [](const Start&, PlatformError& error) -> std::unique_ptr<platform::Platform> {
      script.log.push_back("cover open");
      if (script.cover_opens) return opened_by(1);
      // Filled in just on the failing path. The code 7 differs from the other row's 0, so a test
      // can tell whose error came through.
      error = {"Cover", 7, "no compositor"};
      return nullptr;
    },
};
// Row 2: every request but the preview; tells a running saver only once open.
const BackendRow kAnything{
    .name = "anything",
    .serves =
        [](const Start& start) {
          script.log.push_back("anything serves?");
          return start.showing != Showing::preview;
        },
    .open = [](const Start&, PlatformError& error) -> std::unique_ptr<platform::Platform> {
      script.log.push_back("anything open");
      if (script.anything_opens) return opened_by(2);
      error = {"Anything", 0, "no display"};
      return nullptr;
    },
};
// The order of the array is the order of preference. kAnything sets neither an own flag nor a
// saver_running question, so the table also has to work with a row that leaves them out.
const BackendRow kRows[] = {kCover, kAnything};

struct BackendTable : ::testing::Test {
  // Assigning {} brings back the member defaults: an empty log, no running saver, and both rows
  // able to open.
  void SetUp() override { script = {}; }
  OpenedBackend open(const std::string& command_line) {
    // own_flags(kRows) gives --cover, so that word is taken out as a flag before the mode is read
    // from the first argument.
    return open_backend(kRows, request_for(command_line, own_flags(kRows)));
  }
};

// The logs show two passes. First comes the running question, for the row that has one; then the
// rows are taken in order, each asked whether it serves and, if so, told to open, until one does.
// For /c, "cover" declines and is never told to open.
TEST_F(BackendTable, FirstRowThatServesAndOpensWins) {
  const struct {
    const char* command_line;
    bool cover_opens;
    int row;
    std::vector<std::string> log;
  } cases[] = {
      {"/s", true, 1, {"cover running?", "cover serves?", "cover open"}},
      {"/c", true, 2, {"cover running?", "cover serves?", "anything serves?", "anything open"}},
      {"-root", true, 2, {"cover running?", "cover serves?", "anything serves?", "anything open"}},
      // A row that serves but cannot open leaves the request to the next that serves it.
      {"/s",
       false,
       2,
       {"cover running?", "cover serves?", "cover open", "anything serves?", "anything open"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    // SetUp runs once for the test and not once for each case, so without this the log of one case
    // would run on into the next.
    script = {};
    script.cover_opens = c.cover_opens;
    const OpenedBackend opened = open(c.command_line);
    EXPECT_EQ(which_row(opened), c.row);
    EXPECT_FALSE(opened.saver_running);
    // In the last case "cover" has already reported an error when "anything" opens. A start that
    // succeeds in the end must not carry that error along.
    EXPECT_EQ(opened.error.message(), "");
    EXPECT_EQ(script.log, c.log);
  }
}

TEST_F(BackendTable, WhenNoneOpensTheFirstServingRowsErrorTells) {
  script.cover_opens = false;
  script.anything_opens = false;
  // Both rows serve /s and both fail; the error kept is the earlier one, with code 7. For /c
  // below, "anything" is the only row that serves, so its error is the one told.
  OpenedBackend opened = open("/s");
  EXPECT_EQ(which_row(opened), 0);
  EXPECT_EQ(opened.error.message(), "Cover: no compositor");
  EXPECT_EQ(opened.error.code, 7u);
  opened = open("/c");
  EXPECT_EQ(opened.error.message(), "Anything: no display");
}

TEST_F(BackendTable, RequestNoRowServesIsOneLineAndExitOne) {
  const OpenedBackend opened = open("/p 12");
  EXPECT_EQ(which_row(opened), 0);
  EXPECT_EQ(script.log, (std::vector<std::string>{"cover running?", "cover serves?", "anything serves?"}));

  settings::MemoryStore store{100, 3, 1};
  testing::NoLinks links;
  testing::FakeDialog dialog;
  std::ostringstream out, err;
  Program program{.platform = opened.platform.get(),
                  .platform_error = opened.error,
                  .saver_running = opened.saver_running,
                  .store = store,
                  .links = links,
                  .dialog = dialog,
                  .out = out,
                  .err = err};
  EXPECT_EQ(run_program(program, request_for("/p 12")), 1);
  EXPECT_EQ(err.str(), "mirte: no backend of this program serves the preview (it has: cover, anything)\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(BackendTable, RunningSaverSeenBeforeOpeningStopsTheStartWithNothingOpened) {
  // Asked of every row, even one that would not serve the request: a saver on the session's
  // compositor stops a dialog that would go elsewhere.
  script.covering_saver_running = true;
  // Neither row serves /p 12, and the last line holds an option out of range, yet the running
  // saver is found first in each case.
  for (const char* command_line : {"/s", "/c", "/p 12", "--count 80"}) {
    SCOPED_TRACE(command_line);
    // Only the log is cleared. Assigning {} as in the other tests would switch
    // covering_saver_running off again.
    script.log.clear();
    const OpenedBackend opened = open(command_line);
    EXPECT_TRUE(opened.saver_running);
    EXPECT_EQ(which_row(opened), 0);
    EXPECT_EQ(script.log, std::vector<std::string>{"cover running?"});
  }
}

TEST_F(BackendTable, OwnQuestionsAskAndOpenNothing) {
  // Switched on so that asking the row by mistake would show up as a running saver. The log is to
  // stay empty throughout, so the loop needs no reset.
  script.covering_saver_running = true;
  for (const char* command_line : {"--help", "/s --version", "/c --cover --help"}) {
    SCOPED_TRACE(command_line);
    const OpenedBackend opened = open(command_line);
    EXPECT_FALSE(opened.saver_running);
    EXPECT_EQ(which_row(opened), 0);
    EXPECT_TRUE(script.log.empty());
  }
}

TEST_F(BackendTable, OwnFlagsAreTheRowsOnesOnce) {
  const BackendRow twice[] = {kCover, kAnything, kCover};
  EXPECT_EQ(own_flags(twice), std::vector<std::string_view>{"--cover"});
  // Each flag's help once, from the first row that has the flag; a row without a flag adds nothing.
  BackendRow helped = kCover, other = kCover;
  helped.own_flag_help = "  --cover  the cover row\n";
  other.own_flag_help = "  --cover  said again\n";
  const BackendRow rows[] = {kAnything, helped, other};
  EXPECT_EQ(own_flags_help(rows), "  --cover  the cover row\n");
  EXPECT_EQ(own_flags_help(std::span<const BackendRow>(rows, 1)), "");
  EXPECT_EQ(open("--cover /c").platform->screen_rect().width(), 2) << "the flag is no mode";
}

}  // namespace
}  // namespace mirte::app
