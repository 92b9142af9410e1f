#include "platform/posix/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace mirte::posix {
namespace {

// argv for exec, built before fork so the child only calls async-signal-safe functions.
std::vector<char*> exec_argv(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In a child: its own process group when `own_group`, no signal blocked (a backend blocks SIGTERM and SIGINT
// to read them from a descriptor, and the program must not inherit that), stdin from /dev/null, stdout to
// `out_fd` when given, then the program.
[[noreturn]] void exec_child(char* const* argv, int out_fd, int report_fd = -1, bool own_group = false) {
  if (own_group) ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
  if (out_fd >= 0) ::dup2(out_fd, STDOUT_FILENO);
  ::execvp(argv[0], argv);
  if (report_fd >= 0) {
    const char failed = 1;
    [[maybe_unused]] ssize_t ignored = ::write(report_fd, &failed, 1);
  }
  ::_exit(127);
}

int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::optional<int> run_program(const std::vector<std::string>& arguments, int wait_ms, std::string* output,
                               std::size_t max_output) {
  if (arguments.empty() || arguments[0].empty()) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  std::vector<char*> argv = exec_argv(arguments);
  int pipe_fds[2] = {-1, -1};
  if (output != nullptr && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;

  const pid_t pid = ::fork();
  if (pid == 0) exec_child(argv.data(), pipe_fds[1]);
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  if (pid < 0) {
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    return -1;
  }

  if (output != nullptr) {
    char buffer[64 * 1024];  // a screenshot is megabytes: few reads
    for (;;) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      const int ready = ::poll(&p, 1, remaining_ms(deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (output->size() < max_output)
        output->append(buffer, std::min(static_cast<std::size_t>(n), max_output - output->size()));
    }
    ::close(pipe_fds[0]);
  }

  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    const int left = remaining_ms(deadline);
    if (left == 0) return std::nullopt;
    ::poll(nullptr, 0, left < 20 ? left : 20);
  }
}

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

bool start_detached(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<char*> argv = exec_argv(arguments);
  // The grandchild writes to this pipe only when exec fails; end of file means it started.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) exec_child(argv.data(), -1, report[1]);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return false;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char byte = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &byte, 1);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace mirte::posix
