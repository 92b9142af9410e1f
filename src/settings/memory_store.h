#pragma once

// A settings file held in memory: for tests, tools and benchmarks, and for settings that come from the
// command line instead of a file. It can log its calls and refuse writes, the way a real file can.

#include <map>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace mirte::settings {

class MemoryStore final : public SettingsStore {
 public:
  MemoryStore() = default;
  MemoryStore(std::int32_t speed, std::int32_t number, std::int32_t background)
      : values{{"Speed", speed}, {"Number", number}, {"BkGround", background}} {}

  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    calls.push_back("read " + std::string(key));
    const auto found = values.find(key);
    return found == values.end() ? default_value : found->second;
  }

  // Logs the write, then keeps the values unless writes are refused.
  std::optional<std::string> write_integers(std::span<const KeyValue> written) override {
    std::string call = "write";
    for (const auto& [key, value] : written) call += " " + std::string(key) + "=" + std::to_string(value);
    calls.push_back(call);
    if (fail_writes) return write_failure;
    for (const auto& [key, value] : written) values[std::string(key)] = value;
    return std::nullopt;
  }

  std::map<std::string, std::int32_t, std::less<>> values;
  std::vector<std::string> calls;  // "read Speed", "write Speed=170 Number=15 BkGround=0", ...
  bool fail_writes = false;
  std::string write_failure = "MIRTE03.INI に書き込めません";
};

}  // namespace mirte::settings
