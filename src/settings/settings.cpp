#include "settings/settings.h"

namespace mirte::settings {

Settings read_settings(SettingsStore& store, const Settings& defaults) {
  const std::unique_ptr<SettingsReader> file = store.open_for_reading(kKeys);
  Settings s;
  s.Speed = file->read_integer("Speed", defaults.Speed);
  s.Number = file->read_integer("Number", defaults.Number);
  s.BkGround = file->read_integer("BkGround", defaults.BkGround);
  return s;
}

}  // namespace mirte::settings
