/*
 * Runs other programs by fork and exec, either waiting a limited time for the exit status and
 * output or leaving the program to run by itself. Both ways build the argument array before
 * forking and hand it to one child routine, which sets up the descriptors and never returns. A
 * close-on-exec pipe carries the program's output in the first case and news of a failed exec in
 * the second.
 */
#include "platform/posix/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace mirte::posix {
namespace {

// Never negative, since poll takes a negative timeout as no limit; a part of a millisecond counts
// as 0.
int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// The pointers borrow the strings' own buffers, so `arguments` must outlive the result unchanged.
std::vector<char*> exec_argv(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] void exec_child(char* const* argv, int out_fd, int report_fd, bool own_group, int err_fd) {
  if (own_group) ::setpgid(0, 0);
  // A signal mask survives exec: without this the new program would start with our blocked
  // signals.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
  // The copy dup2 makes is not close-on-exec, so it stays open in the new program while the pipe's
  // own descriptor closes.
  if (out_fd >= 0) ::dup2(out_fd, STDOUT_FILENO);
  if (err_fd >= 0) ::dup2(err_fd, STDERR_FILENO);
  ::execvp(argv[0], argv);
  if (report_fd >= 0) {
    const char failed = 1;
    [[maybe_unused]] ssize_t ignored = ::write(report_fd, &failed, 1);
  }
  ::_exit(127);
}

// Two steps, since the one-call form is not on every POSIX system; the program has one thread, so no
// fork can come between them.
bool cloexec_pipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
  return true;
}

// Gives the exit status (127 when exec failed), -1 when the start failed or a signal ended the
// program, and nothing when time ran out with it still running; it is not killed then.
std::optional<int> run_program(const std::vector<std::string>& arguments, int wait_ms, std::string* output,
                               std::size_t max_output) {
  if (arguments.empty() || arguments[0].empty()) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  std::vector<char*> argv = exec_argv(arguments);
  int pipe_fds[2] = {-1, -1};
  if (output != nullptr && !cloexec_pipe(pipe_fds)) return -1;

  const pid_t pid = ::fork();
  if (pid == 0) exec_child(argv.data(), pipe_fds[1]);
  // While we held a write end ourselves, the read below would never see end of file.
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
      // Past the limit the pipe is still drained, so the program does not block on a full one.
      // With a limit of 100000 and 65536 bytes held, a further 65536 adds 34464.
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

bool start_detached(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return false;
  std::vector<char*> argv = exec_argv(arguments);
  // The grandchild writes to this pipe only when exec fails; end of file means it started.
  int report[2];
  if (!cloexec_pipe(report)) return false;

  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    // The middle process exits at once, so the grandchild is not ours to reap and leaves no zombie
    // here.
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
  // Success needs both: the middle process managed its fork (status 0), and the pipe ended without
  // the failure byte.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace mirte::posix
