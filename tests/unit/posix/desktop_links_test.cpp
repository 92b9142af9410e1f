// The link label's desktop operations: command splitting, desktop entries, and real processes
// started from stub tools in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../script_folder.h"
#include "platform/posix/exec_line.h"
#include "platform/posix/link_operations.h"
#include "platform/posix/process.h"
#include "settings/link_label.h"

namespace mirte::posix {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// An empty line is a valid empty list, while an unclosed quote gives no list at all. Quotes join
// with the text around them, so a"b c"d is one argument, and an empty pair still makes an
// argument. Inside quotes a backslash is dropped before a quote, backslash, dollar or backquote
// and kept before other characters such as n. Shell characters stay plain text.
TEST(SplitArguments, BlanksAndQuotesWithoutAShell) {
  struct Case {
    const char* line;
    std::optional<Args> args;
  };
  const Case cases[] = {
      {"mailer -compose x", Args{"mailer", "-compose", "x"}},
      {"  a \t b  ", Args{"a", "b"}},
      {"", Args{}},
      {"\"/opt/my app/run\" --x", Args{"/opt/my app/run", "--x"}},
      {"a\"b c\"d", Args{"ab cd"}},
      {"\"\"", Args{""}},
      {"\"a \\\" \\\\ \\$ \\` \\n\"", Args{"a \" \\ $ ` \\n"}},
      {"$(rm -rf x); `id` | y > z", Args{"$(rm", "-rf", "x);", "`id`", "|", "y", ">", "z"}},
      {"\"unclosed", std::nullopt},
      {"ends \"\\", std::nullopt},
  };
  for (const auto& c : cases) {
    // The cases share one check, so the trace tells which input failed.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split_arguments(c.line), c.args);
  }
}

// Escapes in the value are undone here, \s to a blank and a double backslash to a single one, but
// quotes are left in for split_arguments. Blanks around the equals sign and a carriage return at
// the line end are dropped. Keys match exactly, including case, and an Exec in another group does
// not count, whether it comes before or after the main one.
TEST(DesktopEntry, ExecOfTheMainGroup) {
  struct Case {
    const char* text;
    std::optional<std::string> exec;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nName=B\nExec=browser %u\n", "browser %u"},
      {"[Desktop Entry]\r\nExec = b\\s\\\\x \"q\\\\\"\r\n", "b \\x \"q\\\""},
      {"[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nExec=right\n", "right"},
      {"[Desktop Entry]\nName=B\n[Other]\nExec=wrong\n", std::nullopt},
      {"[Desktop Entry]\nExecX=no\nexec=no\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktop_entry_exec(c.text), c.exec);
  }
}

// The first file or address code becomes %1 and a later one vanishes, as %F does after %f. Codes
// such as %i are removed but the blanks around them stay, which does no harm since split_arguments
// treats a run of blanks as one break. A double percent sign becomes a single one, and a lone one
// at the end is kept.
TEST(DesktopEntry, FieldCodesBecomeThePlaceholder) {
  struct Case {
    const char* exec;
    const char* command;
  };
  const Case cases[] = {
      {"browser %u", "browser %1"},
      {"browser %U --x", "browser %1 --x"},
      {"mail -compose \"%u\"", "mail -compose \"%1\""},
      {"app %i %c %k %f %F", "app    %1 "},
      {"100%% %u", "100% %1"},
      {"app", "app"},
      {"trailing %", "trailing %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(exec_to_handler_command(c.exec), c.command);
  }
}

// Stub tools in a temporary folder; each records its arguments, one per line, into a file.
class DesktopLinks : public mirte::testing::ScriptFolder {
 protected:
  DesktopLinks() : ScriptFolder("desktop_links") {}

  // The base goes first because what follows is written below m_dir.
  void SetUp() override {
    ScriptFolder::SetUp();
    fs::create_directories(m_dir / "applications");
    // Fails by default, so that a click has to go on to the handler lookup. Tests of the opener
    // itself put another script here.
    m_tools.opener = script("opener", "exit 1");
    // The stub takes the type from its third argument and prints the name of an entry file. For
    // types it does not know it exits with 4, which stands for a failed query.
    m_tools.mime_query = script("mime",
                                "case \"$3\" in text/html) echo web.desktop;; "
                                "x-scheme-handler/mailto) echo mail.desktop;; *) exit 4;; esac");
    // The first folder does not exist, so finding an entry in the second also shows that a missing
    // folder is passed over.
    m_tools.application_folders = {m_dir / "missing", m_dir / "applications"};
    recorder("browser");
    recorder("mailer");
  }
  std::string recorder(const std::string& name) {
    // The arguments go to a temporary name that is then renamed, because recorded() starts reading
    // as soon as the .args file exists and must not find it half written.
    return script(name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (m_dir / name).string() +
                            ".args.tmp\" && mv \"" + (m_dir / name).string() + ".args.tmp\" \"" +
                            (m_dir / name).string() + ".args\"");
  }
  void entry(const std::string& name, const std::string& exec) {
    // The stream is a temporary, so the file is closed when the statement ends and is complete
    // before a lookup reads it.
    std::ofstream(m_dir / "applications" / name)
        << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
  }
  // What a recorder received, once it has run (it starts detached, so wait for its file).
  std::optional<Args> recorded(const std::string& name, int wait_ms = 10000) {
    const fs::path path = m_dir / (name + ".args");
    // Checks every 20 ms, so the default wait allows up to 500 sleeps before giving up.
    for (int waited = 0; !fs::exists(path) && waited < wait_ms; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(path);
    // No file means the program did not run in time. That differs from an empty list, which means
    // it ran without arguments.
    if (!in) return std::nullopt;
    Args args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  // Tests change these tools first and then build the LinkOperations that is to use them.
  DesktopTools m_tools;
};

TEST_F(DesktopLinks, OpenerDecidesSuccess) {
  // The recorder's last command succeeds, so it exits with 0 and counts as an opener that worked.
  m_tools.opener = recorder("opener");
  LinkOperations ok(m_tools);
  EXPECT_TRUE(ok.open_with_desktop("http://mirte.invalid/a b"));
  // The blank in the address must not split it: it arrives as a single argument.
  EXPECT_EQ(recorded("opener"), (Args{"http://mirte.invalid/a b"}));

  m_tools.opener = script("failing", "exit 3");
  LinkOperations failing(m_tools);
  EXPECT_FALSE(failing.open_with_desktop("http://mirte.invalid/"));

  // An opener that cannot be started gives the same answer as one that exits with an error.
  m_tools.opener = (m_dir / "no-such-opener").string();
  LinkOperations missing(m_tools);
  EXPECT_FALSE(missing.open_with_desktop("http://mirte.invalid/"));
}

TEST_F(DesktopLinks, WebAddressFallsBackToTheHtmlHandlersEntry) {
  // The full path is needed because the stub's folder is not put on the search path. The address
  // takes the place of %u and stays behind the fixed option.
  entry("web.desktop", m_dir.string() + "/browser --new-window %u");
  LinkOperations operations(m_tools);
  settings::LinkLabel label(operations);
  label.caption = "http://mirte.invalid/";
  label.click();
  EXPECT_EQ(recorded("browser"), (Args{"--new-window", "http://mirte.invalid/"}));
}

TEST_F(DesktopLinks, OtherCaptionsGoToTheMailHandler) {
  // Quotes around both the program and the code must survive the entry and be removed when the
  // command is split.
  entry("mail.desktop", "\"" + m_dir.string() + "/mailer\" -compose \"%u\"");
  LinkOperations operations(m_tools);
  settings::LinkLabel label(operations);
  label.caption = "team@mirte.invalid";
  label.click();
  EXPECT_EQ(recorded("mailer"), (Args{"-compose", "team@mirte.invalid"}));
}

TEST_F(DesktopLinks, HandlersAreTheDefaultEntriesExecLines) {
  entry("web.desktop", "browser %u");
  LinkOperations operations(m_tools);
  EXPECT_EQ(operations.default_entry_for("text/html"), "web.desktop");
  // Only the command text is asked for and nothing is started, so a bare program name will do.
  EXPECT_EQ(operations.handler_command(settings::LinkHandler::web_page), "browser %1");
  // A long Exec line is no failure here: only a fixed-size registry buffer would refuse it.
  entry("mail.desktop", "mailer " + std::string(300, 'm') + " %u");
  EXPECT_EQ(operations.handler_command(settings::LinkHandler::mail),
            "mailer " + std::string(300, 'm') + " %1");
}

TEST_F(DesktopLinks, LookupFailuresGiveNoCommand) {
  LinkOperations operations(m_tools);
  // The query does name mail.desktop, but neither application folder holds that file.
  EXPECT_EQ(operations.handler_command(settings::LinkHandler::mail), std::nullopt);  // entry not installed
  EXPECT_EQ(operations.entry_command("../../etc/passwd"), std::nullopt);
  EXPECT_EQ(operations.entry_command("web"), std::nullopt);
  EXPECT_EQ(operations.default_entry_for("text/plain"), std::nullopt);  // the query fails
  // Written directly because entry() would add an Exec line; here the file is found but has no
  // command.
  std::ofstream(m_dir / "applications" / "mail.desktop") << "[Desktop Entry]\nName=no exec\n";
  EXPECT_EQ(operations.handler_command(settings::LinkHandler::mail), std::nullopt);

  m_tools.mime_query = script("evil", "echo ../../evil.desktop");
  LinkOperations evil(m_tools);
  // The query succeeds, but its output is a path rather than a plain entry name, so it is already
  // dropped here and handler_command has nothing to look up.
  EXPECT_EQ(evil.default_entry_for("text/html"), std::nullopt);
  EXPECT_EQ(evil.handler_command(settings::LinkHandler::web_page), std::nullopt);
}

TEST_F(DesktopLinks, ProcessesReportHowTheyEnded) {
  EXPECT_EQ(run_program({script("seven", "exit 7")}, 10000), 7);
  // A program that cannot be started is reported as 127, the number shells use for a command not
  // found.
  EXPECT_EQ(run_program({(m_dir / "absent").string()}, 10000), 127);
  // The script would sleep for 5 seconds but gets 50 ms. Running out of time gives no exit code,
  // so it cannot be confused with a failure of the program.
  EXPECT_EQ(run_program({script("slow", "sleep 5")}, 50), std::nullopt);
  std::string out;
  EXPECT_EQ(run_program({script("talk", "echo one; echo two")}, 10000, &out), 0);
  EXPECT_EQ(out, "one\ntwo\n");
  // A failed start is reported to the caller although the program would run detached.
  EXPECT_FALSE(start_detached({(m_dir / "absent").string()}));
  EXPECT_FALSE(start_detached({}));
  EXPECT_TRUE(start_detached({recorder("detached"), "x"}));
  // start_detached does not give the program's result, so the proof that it ran is the file it
  // leaves.
  EXPECT_EQ(recorded("detached"), (Args{"x"}));
}

// Output beyond the caller's limit is dropped, not left in the pipe.
TEST_F(DesktopLinks, ProcessesKeepOutputWithinTheLimit) {
  std::string out;
  // The script writes 200000 bytes, 50000 more than are kept. The status of a pipeline is that of
  // its last command, here the writer tr, so 0 shows that it could write everything.
  EXPECT_EQ(run_program({script("long", "head -c 200000 /dev/zero | tr '\\0' x")}, 10000, &out, 150000), 0);
  EXPECT_EQ(out, std::string(150000, 'x'));
}

}  // namespace
}  // namespace mirte::posix
