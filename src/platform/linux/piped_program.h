#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mirte::linux_only {

// A program whose output the caller reads through a pipe in a wait loop of its own (beside a display's
// descriptor, say), so nothing blocks here. While it runs this process is the reaper of everything the
// program's processes leave behind, so none of them can get away, whatever sessions or process groups
// they make: ending it ends every child this process then has and all below them, one generation after
// the other, and reaps them. (The process must therefore start nothing else meanwhile.)
class PipedProgram {
 public:
  // How much of the program's stderr reaches ours; the rest is dropped.
  static constexpr std::size_t kMaxPassedErrorBytes = 4096;

  PipedProgram() = default;
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;
  ~PipedProgram() { end(); }

  // Starts `arguments` (element 0 looked up on PATH) with stdin from /dev/null, stdout on the pipe and
  // stderr on a pipe of its own; false when no process could be made. A program that is not there
  // exits with 127.
  bool start(const std::vector<std::string>& arguments);
  // The pipe's reading end, non-blocking; -1 once closed.
  int output_fd() const { return m_output; }
  void close_output();
  // The program's stderr, non-blocking; -1 once it has ended. Readable: call pass_errors().
  int error_fd() const { return m_errors; }
  // Passes what the program wrote on stderr to ours, kMaxPassedErrorBytes in all (ended by a line
  // feed of ours where the cut falls inside a line), and drops the rest; closes error_fd() at its end.
  void pass_errors();
  // How many bytes of the program's stderr were dropped.
  std::size_t dropped_error_bytes() const { return m_dropped_errors; }
  // Readable once the program has exited; -1 where the system offers no such descriptor (then poll
  // exit_code() now and then).
  int exit_fd() const { return m_exit_fd; }
  // Its exit code once it has exited (-1 when a signal ended it), nothing while it runs.
  std::optional<int> exit_code();
  // Kills the program and everything it started, wherever they went, and reaps all of it; passes what
  // its stderr still holds first. Nothing when nothing was started.
  void end();

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_errors = -1;
  int m_exit_fd = -1;
  std::size_t m_passed_errors = 0;
  std::size_t m_dropped_errors = 0;
  bool m_error_line_open = false;  // the last byte passed was not a line feed
  std::optional<int> m_exit_code;
  int m_old_subreaper = 0;
};

}  // namespace mirte::linux_only
