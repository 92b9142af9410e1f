/*
 * Blocks SIGTERM and SIGINT and queues them on a signalfd, which take_in() drains without
 * blocking.
 */
#include "platform/linux/termination_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace mirte::linux_only {

TerminationSignals::~TerminationSignals() {
  if (m_fd < 0) return;
  take_in();
  close(m_fd);
  sigprocmask(SIG_SETMASK, &m_old_mask, nullptr);
}

void TerminationSignals::watch() {
  if (m_fd >= 0) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Blocked before the descriptor exists: a signal arriving in between stays pending and is read
  // later, instead of ending the process.
  sigprocmask(SIG_BLOCK, &set, &m_old_mask);
  m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

bool TerminationSignals::take_in() {
  if (m_fd < 0) return false;
  signalfd_siginfo info;
  bool any = false;
  while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
  return any;
}

}  // namespace mirte::linux_only
