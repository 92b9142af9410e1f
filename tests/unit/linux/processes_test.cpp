// What only Linux offers for running programs: a piped program's whole process tree reaped, and the
// signal mask a child starts with read back from /proc.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "../script_folder.h"
#include "platform/linux/piped_program.h"
#include "platform/posix/process.h"

namespace mirte::linux_only {
namespace {

class Processes : public testing::ScriptFolder {
 protected:
  Processes() : ScriptFolder("processes") {}
};

// A child does not inherit the termination signals a backend blocks to read them from a descriptor
// (grep, not a script: the shell would clear the mask itself).
TEST_F(Processes, ProgramsStartWithNoSignalBlocked) {
  sigset_t termination, old;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  sigaddset(&termination, SIGINT);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &termination, &old), 0);
  std::string mask;
  const auto code = posix::run_program({"grep", "^SigBlk", "/proc/self/status"}, 10000, &mask);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(mask, "SigBlk:\t0000000000000000\n");
}

// What a piped program's group still holds when it ends, left behind or running, is killed and reaped
// (kill(pid, 0) finds a zombie too), and its exit is seen without reading its output to the end.
TEST_F(Processes, PipedProgramsEndWithEverythingTheyStarted) {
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
}  // namespace mirte::linux_only
