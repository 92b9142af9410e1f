#pragma once

// A settings file held in memory, for tests, tools and benchmarks. It can log its calls and refuse
// writes, the way a real file can.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace mirte::settings {

class MemoryStore final : public SettingsStore {
 public:
  MemoryStore() = default;
  MemoryStore(std::int32_t speed, std::int32_t number, std::int32_t background)
      : values{{"Speed", speed}, {"Number", number}, {"BkGround", background}} {}

  // Each read is logged when it is made, so tests see what happens between reads.
  std::unique_ptr<SettingsReader> open_for_reading(std::span<const std::string_view>) override {
    return std::make_unique<Reader>(*this);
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

 private:
  class Reader final : public SettingsReader {
   public:
    explicit Reader(MemoryStore& store) : m_store(store) {}
    std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
      m_store.calls.push_back("read " + std::string(key));
      const auto found = m_store.values.find(key);
      return found == m_store.values.end() ? default_value : found->second;
    }

   private:
    MemoryStore& m_store;
  };
};

}  // namespace mirte::settings
