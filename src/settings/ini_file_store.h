#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace mirte::settings {

// Whole-file access to one settings file, provided by the platform.
class FileAccess {
 public:
  enum class ReadStatus { ok, missing, failed };
  // The file's bytes into `into`; `missing` when it does not exist (and `into` is left empty).
  virtual ReadStatus read_all(std::string& into) = 0;
  // Replaces the file with `bytes` all at once: afterwards it holds either the new bytes or, on
  // failure, exactly its old ones. Creates the file and its folder when missing.
  virtual bool replace_all(std::string_view bytes) = 0;

 protected:
  ~FileAccess() = default;
};

// The settings file read and written as initialisation-file text through a FileAccess. Every call
// reads the file afresh; nothing is cached.
class IniFileStore final : public SettingsStore {
 public:
  explicit IniFileStore(FileAccess& file) : m_file(file) {}

  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override;
  // All keys land in one replace of the file, so a failure leaves the old file whole.
  std::optional<std::string> write_integers(std::span<const KeyValue> values) override;

 private:
  FileAccess& m_file;
};

// "MIRTE03.INI に書き込めません": the message of a failed write.
std::string write_error_message();

}  // namespace mirte::settings
