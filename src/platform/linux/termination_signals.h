#pragma once

#include <signal.h>

namespace mirte::linux_only {

// SIGTERM and SIGINT taken in through a descriptor instead of a handler, so a backend's wait can watch
// them beside its display's descriptor and end by the ordinary close path. The signals stay blocked for
// as long as this object lives.
class TerminationSignals {
 public:
  TerminationSignals() = default;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
  // Takes in what is still waiting (a signal already taken in must not strike again when unblocked),
  // then restores the old signal mask.
  ~TerminationSignals();

  // Blocks the signals and opens the descriptor; later calls do nothing.
  void watch();
  // The descriptor to poll, or -1 before watch().
  int fd() const { return m_fd; }
  // Reads every waiting signal; true when there was at least one.
  bool take_in();

 private:
  int m_fd = -1;
  sigset_t m_old_mask{};
};

}  // namespace mirte::linux_only
