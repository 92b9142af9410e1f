// Watches, from outside, how long a client takes from its start to its first picture on a Wayland
// compositor. No client may see another's surfaces, so the watch reads the compositor's own protocol
// log (libwayland's, which the compositor writes with WAYLAND_DEBUG=server; bench/first_picture.sh
// starts it so): "first_commit_ms", the first wl_surface.commit that brings a buffer, as the compositor
// receives it, and "first_shown_ms", the first frame callback the compositor answers after it, which it
// does once it has drawn an output frame with that commit. Times are microseconds from the log's
// clock (CLOCK_REALTIME, kept as 32 bits of microseconds). Stops the client with SIGTERM.
// Usage: mirte-first-watch-wayland LOG COMMAND [ARG...]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

std::uint32_t log_clock_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000000L + now.tv_nsec / 1000);
}

// The microseconds a log line starts with, "[1234567.890] ...".
bool line_time(const std::string& line, std::uint32_t& us) {
  unsigned ms = 0, rest = 0;
  if (std::sscanf(line.c_str(), " [%u.%u]", &ms, &rest) != 2) return false;
  us = ms * 1000u + rest;
  return true;
}

// The number after `prefix` in `line`, as in "wl_surface@12." for prefix "wl_surface@".
std::string object_after(const std::string& line, const std::string& prefix) {
  const auto at = line.find(prefix);
  if (at == std::string::npos) return {};
  std::size_t end = at + prefix.size();
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  return line.substr(at, end - at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mirte-first-watch-wayland LOG COMMAND [ARG...]\n");
    return 2;
  }
  std::ifstream log(argv[1]);
  if (!log) {
    std::fprintf(stderr, "first-watch-wayland: cannot read %s\n", argv[1]);
    return 1;
  }
  log.seekg(0, std::ios::end);

  const std::uint32_t start = log_clock_now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("first-watch-wayland: exec");
    _exit(127);
  }

  std::set<std::string> attached;   // surfaces with a buffer attached since their last commit
  std::set<std::string> callbacks;  // frame callbacks asked for
  double commit_ms = -1, shown_ms = -1;
  std::string pending;
  while (shown_ms < 0) {
    if ((log_clock_now() - start) > 30'000'000u) {
      std::fprintf(stderr, "first-watch-wayland: no picture within 30 s\n");
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "first-watch-wayland: the command ended before its first picture\n");
      return 1;
    }
    std::string chunk;
    char c;
    while (log.get(c)) {
      if (c != '\n') {
        pending += c;
        continue;
      }
      const std::string line = pending;
      pending.clear();
      std::uint32_t us = 0;
      if (!line_time(line, us)) continue;
      const double ms = static_cast<double>(us - start) / 1000.0;
      const bool sent = line.find(" -> ") != std::string::npos;
      if (!sent && line.find(".attach(wl_buffer@") != std::string::npos) {
        attached.insert(object_after(line, "wl_surface@"));
      } else if (!sent && line.find(".frame(new id wl_callback@") != std::string::npos) {
        callbacks.insert(object_after(line, "wl_callback@"));
      } else if (!sent && line.find(".commit()") != std::string::npos && commit_ms < 0 &&
                 attached.count(object_after(line, "wl_surface@"))) {
        commit_ms = ms;
      } else if (sent && commit_ms >= 0 && line.find(".done(") != std::string::npos &&
                 callbacks.count(object_after(line, "wl_callback@"))) {
        shown_ms = ms;
        break;
      }
    }
    log.clear();  // past the end for now: the compositor writes more
    if (shown_ms < 0) poll(nullptr, 0, 1);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (shown_ms < 0) return 1;
  std::printf("first_commit_ms %.2f\nfirst_shown_ms %.2f\n", commit_ms, shown_ms);
  return 0;
}
