/*
 * Turns a parsed request into an opened platform by walking the program's backend rows in table
 * order, so a row's position is its priority. The request is first reduced to a Start, which the
 * rows receive when asked whether a saver runs, whether they serve it, and to open. The two flag
 * functions read the same table for the flags and their help text.
 */
#include "app/backend_table.h"

#include <algorithm>

namespace mirte::app {
namespace {

using platform::Showing;

std::string_view shown_thing(Showing showing) {
  switch (showing) {
    case Showing::saver_over_screen:
      return "the saver over the screen";
    case Showing::saver_in_host:
      return "the saver in a host's window";
    case Showing::preview:
      return "the preview";
    case Showing::settings_dialog:
      return "the settings dialog";
    case Showing::nothing:
      break;
  }
  // Showing::nothing ends here, because backend_start gives that value to the password request
  // alone.
  return "the password request";
}

}  // namespace

platform::Start backend_start(const Request& request) {
  platform::Start start{.flags = request.flags};
  switch (request.mode) {
    case Mode::saver:
      // A window id flag without a valid id still names a host's window.
      start.showing = request.covers_screen() ? Showing::saver_over_screen : Showing::saver_in_host;
      break;
    case Mode::preview:
      start.showing = Showing::preview;
      break;
    case Mode::settings:
      start.showing = Showing::settings_dialog;
      break;
    case Mode::password:
      start.showing = Showing::nothing;
      break;
  }
  return start;
}

std::vector<std::string_view> own_flags(std::span<const platform::BackendRow> rows) {
  std::vector<std::string_view> flags;
  for (const platform::BackendRow& row : rows)
    if (!row.own_flag.empty() && std::find(flags.begin(), flags.end(), row.own_flag) == flags.end())
      flags.push_back(row.own_flag);
  return flags;
}

std::string own_flags_help(std::span<const platform::BackendRow> rows) {
  std::string help;
  std::vector<std::string_view> shown;
  for (const platform::BackendRow& row : rows) {
    // Where rows share a flag, the first row's help text is kept and a later row's is dropped,
    // even if it differs.
    if (row.own_flag.empty() || std::find(shown.begin(), shown.end(), row.own_flag) != shown.end()) continue;
    shown.push_back(row.own_flag);
    help += row.own_flag_help;
  }
  return help;
}

OpenedBackend open_backend(std::span<const platform::BackendRow> rows, const Request& request) {
  OpenedBackend opened;
  if (!request.question.empty()) return opened;
  const platform::Start start = backend_start(request);
  // Before anything opens: a start that a running saver stops must not open (or wake) a display.
  for (const platform::BackendRow& row : rows) {
    // A row may leave this check unset; it is then passed over here but can still be opened below.
    if (row.saver_running && row.saver_running(start)) {
      opened.saver_running = true;
      return opened;
    }
  }
  bool served = false;
  for (const platform::BackendRow& row : rows) {
    if (!row.serves(start)) continue;
    platform::PlatformError error;
    opened.platform = row.open(start, error);
    if (opened.platform) {
      // Clears what an earlier row left when it served the start but failed to open.
      opened.error = {};
      return opened;
    }
    // If rows A and B both serve and both fail, A's error stays, since served is already true at
    // B.
    if (!served) opened.error = error;
    served = true;
  }
  if (!served) {
    std::string names;
    // Rows named a and b give "a, b"; the separator is left out before the first name.
    for (const platform::BackendRow& row : rows) names += (names.empty() ? "" : ", ") + std::string(row.name);
    opened.error.description = "no backend of this program serves " +
                               std::string(shown_thing(start.showing)) +
                               " (it has: " + (names.empty() ? "none" : names) + ")";
  }
  return opened;
}

}  // namespace mirte::app
