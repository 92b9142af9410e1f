#include "settings/settings.h"

namespace mirte::settings {

Settings read_settings(SettingsStore& store, const Settings& defaults) {
  Settings s;
  s.Speed = store.read_integer("Speed", defaults.Speed);
  s.Number = store.read_integer("Number", defaults.Number);
  s.BkGround = store.read_integer("BkGround", defaults.BkGround);
  return s;
}

}  // namespace mirte::settings
