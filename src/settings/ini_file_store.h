#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace mirte::settings {

// The largest settings file read or rewritten: anything longer is refused like an unreadable file
// (defaults when reading, the file left as it is and the error message on writing). Real files are a
// few dozen bytes; the limit keeps a stray huge file, or a link to an endless one, from costing memory.
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// Reading one settings file whole, provided by the platform.
class FileReader {
 public:
  enum class ReadStatus { ok, missing, failed };
  // The file's bytes into `into`; `missing` when it does not exist (and `into` is left empty);
  // `failed` when it cannot be read, is not a regular file, or holds more than kMaxFileBytes, of which
  // no more than one byte past the limit is read.
  virtual ReadStatus read_all(std::string& into) = 0;

 protected:
  ~FileReader() = default;
};

// The file's bytes as far as anything may use them: empty when it is missing, nothing when it cannot
// be read whole within kMaxFileBytes (then it is neither read nor replaced).
std::optional<std::string> read_settings_bytes(FileReader& file);

// Whole-file access to one settings file, provided by the platform.
class FileAccess : public FileReader {
 public:
  // Replaces the file with `bytes` all at once: afterwards it holds either the new bytes or, on
  // failure, exactly its old ones. Creates the file and its folder when missing.
  virtual bool replace_all(std::string_view bytes) = 0;

 protected:
  ~FileAccess() = default;
};

// The settings file read and written as initialisation-file text through a FileAccess, in the file's
// own encoding and line-end style (`new_line` for a file that has no line end yet: "\n" on Linux,
// "\r\n" as Windows writes). Every use reads the file afresh, once; nothing is cached between uses.
// A file decode_ini_file refuses reads as missing and is not written.
class IniFileStore final : public SettingsStore {
 public:
  explicit IniFileStore(FileAccess& file, std::string_view new_line = "\n")
      : m_file(file), m_new_line(new_line) {}

  // Reads the file and finds all `keys` in one pass over its text.
  std::unique_ptr<SettingsReader> open_for_reading(std::span<const std::string_view> keys) override;
  // All keys land in one replace of the file, so a failure leaves the old file whole.
  std::optional<std::string> write_integers(std::span<const KeyValue> values) override;

 private:
  FileAccess& m_file;
  std::string_view m_new_line;
};

// "MIRTE03.INI に書き込めません": the message of a failed write.
std::string write_error_message();

}  // namespace mirte::settings
