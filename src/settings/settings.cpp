/*
 * Fills a Settings through a single reader; each key falls back to its own default, so one
 * unreadable value leaves the others intact.
 */
#include "settings/settings.h"

namespace mirte::settings {

Settings read_settings(SettingsStore& store, const Settings& defaults) {
  const std::unique_ptr<SettingsReader> file = store.open_for_reading(kKeys);
  Settings s;
  s.speed = file->read_integer("Speed", defaults.speed);
  s.count = file->read_integer("Number", defaults.count);
  s.background = file->read_integer("BkGround", defaults.background);
  return s;
}

}  // namespace mirte::settings
