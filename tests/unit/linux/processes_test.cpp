// What only Linux offers for running programs: a piped program's whole process tree reaped, and the
// signal mask a child starts with read back from /proc.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <iterator>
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

// What a piped program started is killed and reaped when it ends, left behind or running, in its group
// or in a session of its own (kill(pid, 0) finds a zombie too), and its exit is seen without reading
// its output to the end.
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
      // A child in a session (and so a process group) of its own, out of reach of a kill of the group.
      {"child_in_own_session", "setsid sleep 1000 & echo $!; exec sleep 1000", std::nullopt},
      // A grandchild in a session of its own whose parent has gone; the program exits too.
      {"orphan_in_own_session", "setsid sh -c 'sleep 1000 & echo $!'; exit 4", 4},
      // The same two levels further down, each in a session of its own.
      {"deep_orphan", "setsid sh -c \"setsid sh -c 'setsid sleep 1000 & echo \\$!' &\"; exec sleep 1000",
       std::nullopt},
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

// A program's stderr reaches ours only in part: the first kMaxPassedErrorBytes, ended on a line of their
// own, and the rest is read and dropped, so the program never blocks on it. Its output meanwhile is
// whole.
TEST_F(Processes, PipedProgramsPassOnlyTheStartOfTheirStderr) {
  const std::size_t most = PipedProgram::kMaxPassedErrorBytes;
  const struct {
    const char* name;
    const char* body;
    std::string passed;
    std::size_t dropped;
  } cases[] = {
      {"short", "echo oops >&2; echo picture", "oops\n", 0},
      {"exactly the limit", "head -c 4095 /dev/zero | tr '\\0' x >&2; echo >&2; echo picture",
       std::string(most - 1, 'x') + "\n", 0},
      {"floods", "head -c 1000000 /dev/zero | tr '\\0' x >&2; echo picture", std::string(most, 'x') + "\n",
       1000000 - most},
      {"floods in lines", "yes 'a line' | head -c 1000000 >&2; echo picture",
       [&] {
         std::string lines;
         while (lines.size() < most) lines += "a line\n";
         return lines.substr(0, most) + "\n";
       }(),
       1000000 - most},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Our stderr into a file for the while.
    const std::string caught = (m_dir / "stderr").string();
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    PipedProgram program;
    std::string output;
    if (program.start({script("program", c.body)})) {
      // Both pipes read until the output ends.
      while (program.output_fd() >= 0) {
        pollfd p[2] = {{program.output_fd(), POLLIN, 0}, {program.error_fd(), POLLIN, 0}};
        if (::poll(p, 2, 10000) <= 0) break;
        if (p[1].revents != 0) program.pass_errors();
        if (p[0].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(program.output_fd(), buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        if (n == 0) program.close_output();
      }
      program.end();
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::ifstream in(caught, std::ios::binary);
    const std::string passed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(output, "picture\n");
    EXPECT_EQ(passed.size(), c.passed.size());
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(program.dropped_error_bytes(), c.dropped);
  }
}

}  // namespace
}  // namespace mirte::linux_only
