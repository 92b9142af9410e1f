#include "platform/linux/piped_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/process.h"

namespace mirte::linux_only {

using posix::exec_argv;
using posix::exec_child;

bool PipedProgram::start(const std::vector<std::string>& arguments) {
  end();
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<char*> argv = exec_argv(arguments);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  // What the program leaves behind when it exits comes to us instead of to init, so end() can reap it
  // (init in a container may never do so).
  ::prctl(PR_GET_CHILD_SUBREAPER, &m_old_subreaper);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t pid = ::fork();
  if (pid == 0) exec_child(argv.data(), pipe_fds[1], -1, true);
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::prctl(PR_SET_CHILD_SUBREAPER, m_old_subreaper);
    return false;
  }
  ::setpgid(pid, pid);  // as the child does, so kill(-pid) reaches the group whichever runs first
  m_pid = pid;
  m_output = pipe_fds[0];
  ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
  m_exit_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  m_exit_code.reset();
  return true;
}

void PipedProgram::close_output() {
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
}

std::optional<int> PipedProgram::exit_code() {
  if (m_exit_code || m_pid < 0) return m_exit_code;
  // Seen, not reaped: while it is a zombie its number cannot go to another process group that end()
  // would then kill.
  siginfo_t info{};
  int result;
  do {
    result = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (result < 0 && errno == EINTR);
  if (result == 0 && info.si_pid == m_pid) m_exit_code = info.si_code == CLD_EXITED ? info.si_status : -1;
  return m_exit_code;
}

void PipedProgram::end() {
  if (m_pid < 0) return;
  close_output();
  if (m_exit_fd >= 0) ::close(m_exit_fd);
  m_exit_fd = -1;
  // SIGKILL: nothing in the group can ignore it or stop for it. Each member that dies hands its own
  // children to us, so the wait below sees the group's whole tree and ends when none of it is left.
  ::kill(-m_pid, SIGKILL);
  int status = 0;
  while (::waitpid(-m_pid, &status, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, m_old_subreaper);
  m_pid = -1;
}

}  // namespace mirte::linux_only
