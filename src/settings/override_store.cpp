/*
 * Lays one run's values over another store: a lookup tries the given values first and falls
 * through to the wrapped reader, while a write returns its message at once.
 */
#include "settings/override_store.h"

namespace mirte::settings {
namespace {

class OverrideReader final : public SettingsReader {
 public:
  OverrideReader(std::unique_ptr<SettingsReader> file, const SettingsOverride& values)
      : m_file(std::move(file)), m_values(values) {}

  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    const std::optional<std::int32_t>* given = nullptr;
    if (key == "Speed") given = &m_values.speed;
    if (key == "Number") given = &m_values.count;
    if (key == "BkGround") given = &m_values.background;
    // Presence decides, not the number: a BkGround given as 0 returns 0, while a key not given, or
    // a name not listed above, goes to the file's reader.
    if (given && *given) return **given;
    return m_file->read_integer(key, default_value);
  }

 private:
  std::unique_ptr<SettingsReader> m_file;
  SettingsOverride m_values;
};

}  // namespace

std::unique_ptr<SettingsReader> OverrideStore::open_for_reading(std::span<const std::string_view> keys) {
  return std::make_unique<OverrideReader>(m_file.open_for_reading(keys), m_values);
}

std::optional<std::string> OverrideStore::write_integers(std::span<const KeyValue>) {
  return std::string("settings given on the command line are not saved");
}

}  // namespace mirte::settings
