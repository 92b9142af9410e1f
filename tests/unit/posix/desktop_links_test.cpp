// The hyperlink label's Linux operations: command splitting, desktop entries, and real processes
// started from stub tools in a temporary folder.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/posix/exec_line.h"
#include "platform/posix/link_operations.h"
#include "platform/posix/process.h"
#include "settings/link_label.h"

namespace mirte::posix {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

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
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split_arguments(c.line), c.args);
  }
}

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
class DesktopLinks : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::path(MIRTE_TEST_TMP) / "desktop_links" / info->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "applications");
    m_tools.opener = script("opener", "exit 1");
    m_tools.mime_query = script("mime",
                                "case \"$3\" in text/html) echo web.desktop;; "
                                "x-scheme-handler/mailto) echo mail.desktop;; *) exit 4;; esac");
    m_tools.application_folders = {m_dir / "missing", m_dir / "applications"};
    recorder("browser");
    recorder("mailer");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string script(const std::string& name, const std::string& body) {
    const fs::path path = m_dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms(0755));
    return path.string();
  }
  std::string recorder(const std::string& name) {
    return script(name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (m_dir / name).string() +
                            ".args.tmp\" && mv \"" + (m_dir / name).string() + ".args.tmp\" \"" +
                            (m_dir / name).string() + ".args\"");
  }
  void entry(const std::string& name, const std::string& exec) {
    std::ofstream(m_dir / "applications" / name)
        << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
  }
  // What a recorder received, once it has run (it starts detached, so wait for its file).
  std::optional<Args> recorded(const std::string& name, int wait_ms = 10000) {
    const fs::path path = m_dir / (name + ".args");
    for (int waited = 0; !fs::exists(path) && waited < wait_ms; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Args args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  fs::path m_dir;
  DesktopTools m_tools;
};

TEST_F(DesktopLinks, OpenerDecidesSuccess) {
  m_tools.opener = recorder("opener");
  LinkOperations ok(m_tools);
  EXPECT_GT(ok.shell_open("http://mirte.invalid/a b", 5), 32);
  EXPECT_EQ(recorded("opener"), (Args{"http://mirte.invalid/a b"}));

  m_tools.opener = script("failing", "exit 3");
  LinkOperations failing(m_tools);
  EXPECT_LE(failing.shell_open("http://mirte.invalid/", 5), 32);

  m_tools.opener = (m_dir / "no-such-opener").string();
  LinkOperations missing(m_tools);
  EXPECT_LE(missing.shell_open("http://mirte.invalid/", 5), 32);
}

TEST_F(DesktopLinks, WebAddressFallsBackToTheHtmlHandlersEntry) {
  entry("web.desktop", m_dir.string() + "/browser --new-window %u");
  LinkOperations operations(m_tools);
  settings::THTLabel label(operations);
  label.Caption = "http://mirte.invalid/";
  label.Click();
  EXPECT_EQ(recorded("browser"), (Args{"--new-window", "http://mirte.invalid/"}));
}

TEST_F(DesktopLinks, OtherCaptionsGoToTheMailHandler) {
  entry("mail.desktop", "\"" + m_dir.string() + "/mailer\" -compose \"%u\"");
  LinkOperations operations(m_tools);
  settings::THTLabel label(operations);
  label.Caption = "team@mirte.invalid";
  label.Click();
  EXPECT_EQ(recorded("mailer"), (Args{"-compose", "team@mirte.invalid"}));
}

TEST_F(DesktopLinks, LookupFailuresOpenNoKey) {
  LinkOperations operations(m_tools);
  settings::RegistryKey key = 0;
  const auto root = settings::RegistryRoot::classes_root;
  EXPECT_NE(operations.open_key(root, "mailto\\shell\\open\\command", key), 0);  // entry not installed
  EXPECT_NE(operations.open_key(root, "../../etc/passwd\\shell\\open\\command", key), 0);
  EXPECT_NE(operations.open_key(root, ".html", key), 0);
  std::ofstream(m_dir / "applications" / "mail.desktop") << "[Desktop Entry]\nName=no exec\n";
  EXPECT_NE(operations.open_key(root, "mailto\\shell\\open\\command", key), 0);

  m_tools.mime_query = script("evil", "echo ../../evil.desktop");
  LinkOperations evil(m_tools);
  EXPECT_NE(evil.open_key(root, ".htm", key), 0);
}

TEST_F(DesktopLinks, QueryNeedsRoomForTheWholeValue) {
  LinkOperations operations(m_tools);
  settings::RegistryKey key = 0;
  ASSERT_EQ(operations.open_key(settings::RegistryRoot::classes_root, ".htm", key), 0);
  char small[11];
  std::int32_t size = sizeof small;  // "web.desktop" and its NUL need 12
  EXPECT_NE(operations.query_default_value(key, small, size), 0);
  char buffer[260];
  size = sizeof buffer;
  EXPECT_EQ(operations.query_default_value(key, buffer, size), 0);
  EXPECT_STREQ(buffer, "web.desktop");
  operations.close_key(key);
  EXPECT_NE(operations.query_default_value(key, buffer, size), 0);
}

TEST_F(DesktopLinks, ProcessesReportHowTheyEnded) {
  EXPECT_EQ(run_program({script("seven", "exit 7")}, 10000), 7);
  EXPECT_EQ(run_program({(m_dir / "absent").string()}, 10000), 127);
  EXPECT_EQ(run_program({script("slow", "sleep 5")}, 50), std::nullopt);
  std::string out;
  EXPECT_EQ(run_program({script("talk", "echo one; echo two")}, 10000, &out), 0);
  EXPECT_EQ(out, "one\ntwo\n");
  EXPECT_FALSE(start_detached({(m_dir / "absent").string()}));
  EXPECT_FALSE(start_detached({}));
  EXPECT_TRUE(start_detached({recorder("detached"), "x"}));
  EXPECT_EQ(recorded("detached"), (Args{"x"}));
}

// Output beyond the caller's limit is dropped, not left in the pipe; and a child does not inherit the
// termination signals a backend blocks to read them from a descriptor (grep, not a script: the shell
// would clear the mask itself).
TEST_F(DesktopLinks, ProcessesKeepOutputWithinTheLimitAndBlockNoSignal) {
  std::string out;
  EXPECT_EQ(run_program({script("long", "head -c 200000 /dev/zero | tr '\\0' x")}, 10000, &out, 150000), 0);
  EXPECT_EQ(out, std::string(150000, 'x'));

  sigset_t termination, old;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  sigaddset(&termination, SIGINT);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &termination, &old), 0);
  std::string mask;
  const auto code = run_program({"grep", "^SigBlk", "/proc/self/status"}, 10000, &mask);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(mask, "SigBlk:\t0000000000000000\n");
}

// What a piped program's group still holds when it ends, left behind or running, is killed and reaped
// (kill(pid, 0) finds a zombie too), and its exit is seen without reading its output to the end.
TEST_F(DesktopLinks, PipedProgramsEndWithEverythingTheyStarted) {
  // Reads its output until a whole line came: the pid the script printed.
  const auto first_line = [](PipedProgram& program) {
    std::string text;
    char c;
    while (text.find('\n') == std::string::npos) {
      pollfd p{program.output_fd(), POLLIN, 0};
      if (::poll(&p, 1, 10000) != 1) break;
      const ssize_t n = ::read(program.output_fd(), &c, 1);
      if (n == 1) text += c;
      if (n == 0) break;
    }
    return text.empty() ? pid_t{-1} : static_cast<pid_t>(std::stol(text));
  };
  const struct {
    const char* name;
    const char* body;
    std::optional<int> exit_code;  // once its first line came
  } cases[] = {
      // Exits at once and leaves a child holding the pipe, whose end never comes by itself.
      {"leaves_child", "sleep 1000 & echo $!; exit 3", 3},
      // Never exits; its child neither.
      {"hangs", "sleep 1000 & echo $!; exec sleep 1000", std::nullopt},
  };
  for (const auto& c : cases) {
    PipedProgram program;
    ASSERT_TRUE(program.start({script(c.name, c.body)})) << c.name;
    const pid_t child = first_line(program);
    ASSERT_GT(child, 0) << c.name;
    if (c.exit_code) {
      pollfd p{program.exit_fd(), POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 10000), 1) << c.name << ": no sign of its end";
    }
    EXPECT_EQ(program.exit_code(), c.exit_code) << c.name;
    ASSERT_EQ(::kill(child, 0), 0) << c.name << ": its child is gone before the end";
    program.end();
    EXPECT_EQ(program.output_fd(), -1) << c.name;
    EXPECT_EQ(::kill(child, 0), -1) << c.name << ": its child is still there";
    EXPECT_EQ(errno, ESRCH) << c.name;
  }
  PipedProgram absent;
  ASSERT_TRUE(absent.start({(m_dir / "absent").string()}));
  pollfd p{absent.exit_fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  EXPECT_EQ(absent.exit_code(), 127);
}

}  // namespace
}  // namespace mirte::posix
