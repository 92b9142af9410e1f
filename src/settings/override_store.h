#pragma once

// Settings given for one run (on the command line) laid over the settings file: the keys given come
// from here, the others from the file. Nothing reaches the file through it.

#include <memory>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace mirte::settings {

// Values that replace the file's for one run; an empty one leaves the file's value.
struct SettingsOverride {
  std::optional<std::int32_t> speed;
  std::optional<std::int32_t> count;
  std::optional<std::int32_t> background;
  bool empty() const { return !speed && !count && !background; }
};

class OverrideStore final : public SettingsStore {
 public:
  OverrideStore(SettingsStore& file, const SettingsOverride& values) : m_file(file), m_values(values) {}

  std::unique_ptr<SettingsReader> open_for_reading(std::span<const std::string_view> keys) override;
  // Refused without touching the file: values given for one run must not become the saved ones.
  std::optional<std::string> write_integers(std::span<const KeyValue> values) override;

 private:
  SettingsStore& m_file;
  SettingsOverride m_values;
};

}  // namespace mirte::settings
