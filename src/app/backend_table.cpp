#include "app/backend_table.h"

#include <algorithm>

namespace mirte::app {
namespace {

std::string requested_thing(const Request& request) {
  switch (request.mode) {
    case Mode::settings:
      return "the settings dialog";
    case Mode::preview:
      return "the preview";
    case Mode::password:
      return "the password request";
    case Mode::saver:
      break;
  }
  return request.covers_screen() ? "the saver over the screen" : "the saver in a host's window";
}

}  // namespace

std::vector<std::string_view> own_flags(std::span<const BackendRow> rows) {
  std::vector<std::string_view> flags;
  for (const BackendRow& row : rows)
    if (!row.own_flag.empty() && std::find(flags.begin(), flags.end(), row.own_flag) == flags.end())
      flags.push_back(row.own_flag);
  return flags;
}

OpenedBackend open_backend(std::span<const BackendRow> rows, const Request& request) {
  OpenedBackend opened;
  if (!request.question.empty()) return opened;
  // Before anything opens: a start that a running saver stops must not open (or wake) a display.
  for (const BackendRow& row : rows) {
    if (row.saver_running && row.saver_running(request)) {
      opened.saver_running = true;
      return opened;
    }
  }
  bool served = false;
  for (const BackendRow& row : rows) {
    if (!row.serves(request)) continue;
    platform::PlatformError error;
    opened.platform = row.open(request, error);
    if (opened.platform) {
      opened.error = {};
      return opened;
    }
    if (!served) opened.error = error;
    served = true;
  }
  if (!served) {
    std::string names;
    for (const BackendRow& row : rows) names += (names.empty() ? "" : ", ") + std::string(row.name);
    opened.error.description = "no backend of this program serves " + requested_thing(request) +
                               " (it has: " + (names.empty() ? "none" : names) + ")";
  }
  return opened;
}

}  // namespace mirte::app
