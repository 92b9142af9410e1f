#include "platform/linux/piped_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/descriptor.h"
#include "platform/posix/process.h"

namespace mirte::linux_only {
namespace {

using posix::exec_argv;
using posix::exec_child;

// The parent of process `pid` as /proc tells it ("pid (name) state ppid ..."; the name may hold
// anything, so the fields are read after its last ')'); -1 when it cannot be read.
pid_t parent_of(const char* pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char stat[512];
  const ssize_t n = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (n <= 0) return -1;
  stat[n] = '\0';
  const char* name_end = std::strrchr(stat, ')');
  if (name_end == nullptr || name_end[1] != ' ' || name_end[2] == '\0' || name_end[3] != ' ') return -1;
  return static_cast<pid_t>(std::strtol(name_end + 4, nullptr, 10));
}

// This process's children, running or not yet reaped.
std::vector<pid_t> children_of_this_process() {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    if (parent_of(entry->d_name) == self) children.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
  }
  ::closedir(proc);
  return children;
}

}  // namespace

bool PipedProgram::start(const std::vector<std::string>& arguments) {
  end();
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<char*> argv = exec_argv(arguments);
  int output[2], errors[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return false;
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    ::close(output[0]);
    ::close(output[1]);
    return false;
  }
  // What the program's processes leave behind when they exit comes to us instead of to init, so end()
  // finds all of it among our children (init in a container may never reap it either).
  ::prctl(PR_GET_CHILD_SUBREAPER, &m_old_subreaper);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t pid = ::fork();
  if (pid == 0) exec_child(argv.data(), output[1], -1, true, errors[1]);
  ::close(output[1]);
  ::close(errors[1]);
  if (pid < 0) {
    ::close(output[0]);
    ::close(errors[0]);
    ::prctl(PR_SET_CHILD_SUBREAPER, m_old_subreaper);
    return false;
  }
  ::setpgid(pid, pid);  // as the child does, so kill(-pid) reaches the group whichever runs first
  m_pid = pid;
  m_output = output[0];
  m_errors = errors[0];
  for (const int fd : {m_output, m_errors}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  m_exit_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  m_exit_code.reset();
  m_passed_errors = m_dropped_errors = 0;
  m_error_line_open = false;
  return true;
}

void PipedProgram::close_output() {
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
}

void PipedProgram::pass_errors() {
  char buffer[4096];
  while (m_errors >= 0) {
    const ssize_t n = ::read(m_errors, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      ::close(m_errors);
      m_errors = -1;
      return;
    }
    const auto got = static_cast<std::size_t>(n);
    const std::size_t passed = std::min(got, kMaxPassedErrorBytes - m_passed_errors);
    posix::write_fully(STDERR_FILENO, {buffer, passed});
    m_passed_errors += passed;
    if (passed > 0) m_error_line_open = buffer[passed - 1] != '\n';
    // The cut: our own lines that follow start on a line of their own.
    if (passed < got && m_dropped_errors == 0 && m_error_line_open) posix::write_fully(STDERR_FILENO, "\n");
    m_dropped_errors += got - passed;
  }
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
  // SIGKILL: nothing can ignore it or stop for it. The group first: each member that dies hands its
  // children to us, so this wait sees the group's whole tree and ends when none of it is left.
  ::kill(-m_pid, SIGKILL);
  int status = 0;
  while (::waitpid(-m_pid, &status, 0) > 0 || errno == EINTR) {
  }
  // Then what left the group (a session or a group of its own): it is below one of our children, or
  // one of them by now. Our children are ended one generation at a time (an unreaped child's number
  // cannot go to another process), each handing its own to us as it dies, until none is left; only we
  // reap them, so a look that finds none is sure.
  for (std::vector<pid_t> children; !(children = children_of_this_process()).empty();) {
    for (const pid_t child : children) ::kill(child, SIGKILL);
    pid_t reaped;
    do {
      reaped = ::waitpid(-1, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) break;  // no child after all: nothing to wait for
  }
  pass_errors();
  if (m_errors >= 0) ::close(m_errors);
  m_errors = -1;
  ::prctl(PR_SET_CHILD_SUBREAPER, m_old_subreaper);
  m_pid = -1;
}

}  // namespace mirte::linux_only
