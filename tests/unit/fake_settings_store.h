/*
 * Reads answer from a map that writes update, so a test can seed values, run the code and then
 * look at what it stored.
 */
#pragma once

// An in-memory settings file for tests: the keys it holds, and a log of the reads.
#include <map>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace mirte::testing {

class FakeSettingsStore : public settings::SettingsStore {
 public:
  FakeSettingsStore() = default;
  FakeSettingsStore(std::int32_t speed, std::int32_t number, std::int32_t background)
      : values{{"Speed", speed}, {"Number", number}, {"BkGround", background}} {}

  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    // Logged before the lookup, so a key that is missing and falls back to the default is logged
    // too.
    reads.emplace_back(key);
    const auto it = values.find(std::string(key));
    return it == values.end() ? default_value : it->second;
  }
  std::optional<std::string> write_integers(std::span<const settings::KeyValue> kv) override {
    // Keys that kv does not name keep their values.
    for (const auto& [key, value] : kv) values[std::string(key)] = value;
    return std::nullopt;
  }

  std::map<std::string, std::int32_t> values;
  std::vector<std::string> reads;
};

}  // namespace mirte::testing
