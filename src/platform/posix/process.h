#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mirte::posix {

// Runs a program (looked up on PATH) with `arguments` (element 0 is the program) and waits up to
// `wait_ms` for it. Its exit code; -1 when it could not start or died by a signal; nothing when it
// still runs after the wait. `output`, when given, receives up to `max_output` bytes of what it prints;
// the rest is read and dropped, so the program never blocks on a full pipe.
std::optional<int> run_program(const std::vector<std::string>& arguments, int wait_ms,
                               std::string* output = nullptr, std::size_t max_output = 64 * 1024);

// argv for exec, built before fork so the child only calls async-signal-safe functions; it points into
// `arguments`.
std::vector<char*> exec_argv(const std::vector<std::string>& arguments);

// In a child: its own process group when `own_group`, no signal blocked (a backend blocks SIGTERM and
// SIGINT to read them from a descriptor, and the program must not inherit that), stdin from /dev/null,
// stdout to `out_fd` and stderr to `err_fd` when given, then the program. When exec fails it writes one
// byte to `report_fd` (when given) and exits with 127.
[[noreturn]] void exec_child(char* const* argv, int out_fd, int report_fd = -1, bool own_group = false,
                             int err_fd = -1);

// A pipe whose two ends are closed on exec, so no program started later holds them.
bool cloexec_pipe(int fds[2]);

// Starts a program detached from this process and returns at once; false when it could not start.
bool start_detached(const std::vector<std::string>& arguments);

}  // namespace mirte::posix
