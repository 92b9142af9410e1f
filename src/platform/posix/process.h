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

// Starts a program detached from this process and returns at once; false when it could not start.
bool start_detached(const std::vector<std::string>& arguments);

}  // namespace mirte::posix
