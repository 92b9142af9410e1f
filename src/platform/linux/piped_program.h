#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace mirte::linux_only {

// A program whose output the caller reads through a pipe in a wait loop of its own (beside a display's
// descriptor, say), so nothing blocks here. The program runs in a process group of its own; ending it
// ends everything that group still holds, and every one of them is reaped here, also what the program
// left behind when it exited.
class PipedProgram {
 public:
  PipedProgram() = default;
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;
  ~PipedProgram() { end(); }

  // Starts `arguments` (element 0 looked up on PATH) with stdin from /dev/null and stdout on the pipe;
  // false when no process could be made. A program that is not there exits with 127.
  bool start(const std::vector<std::string>& arguments);
  // The pipe's reading end, non-blocking; -1 once closed.
  int output_fd() const { return m_output; }
  void close_output();
  // Readable once the program has exited; -1 where the system offers no such descriptor (then poll
  // exit_code() now and then).
  int exit_fd() const { return m_exit_fd; }
  // Its exit code once it has exited (-1 when a signal ended it), nothing while it runs.
  std::optional<int> exit_code();
  // Kills the program's process group and reaps all of it; nothing when nothing was started.
  void end();

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_exit_fd = -1;
  std::optional<int> m_exit_code;
  int m_old_subreaper = 0;
};

}  // namespace mirte::linux_only
