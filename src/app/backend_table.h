#pragma once

// Choosing the backend for a request from the program's backend table (platform/backend_row.h).

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/request.h"
#include "platform/backend_row.h"

namespace mirte::app {

// What the request shows, in the rows' terms.
platform::Start backend_start(const Request& request);

// The flags of ours the rows read, for parse_request.
std::vector<std::string_view> own_flags(std::span<const platform::BackendRow> rows);
// How --help shows those flags: each flag's lines once.
std::string own_flags_help(std::span<const platform::BackendRow> rows);

struct OpenedBackend {
  std::unique_ptr<platform::Platform> platform;  // none: `error` says why
  platform::PlatformError error;
  // A row told, before anything opened, that a saver already runs; then nothing is opened.
  bool saver_running = false;
};

// The backend for `request`: nothing for one of our own questions, which need none; nothing either once
// a row tells that a saver already runs. Otherwise the first row that serves the request and opens; when
// none opens, the error of the first that served; when none serves, one line that says so.
OpenedBackend open_backend(std::span<const platform::BackendRow> rows, const Request& request);

}  // namespace mirte::app
