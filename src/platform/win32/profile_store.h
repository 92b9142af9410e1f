#pragma once

// The settings file, read through the system's profile functions and written by our own writer (a
// temporary file beside it, flushed, then renamed over it), which keeps the form they write. The
// file lives in the user's own folder, where a normal user may write; until it exists, the one an
// older version left in the Windows folder is read, so earlier settings carry over.

#include <string>

#include "settings/settings.h"

namespace mirte::win32 {

class ProfileStore final : public settings::SettingsStore {
 public:
  // `user_file`: where the settings are written (its folder is created on the first write);
  // `legacy_file`: read while `user_file` does not exist.
  ProfileStore(std::wstring user_file, std::wstring legacy_file)
      : m_user_file(std::move(user_file)), m_legacy_file(std::move(legacy_file)) {}

  // "%APPDATA%\mirte\MIRTE03.INI" and "<Windows folder>\MIRTE03.INI".
  static ProfileStore for_current_user();

  // Reads from the user's file, or from the old one while the user's does not exist.
  std::unique_ptr<settings::SettingsReader> open_for_reading(std::span<const std::string_view> keys) override;
  std::optional<std::string> write_integers(std::span<const settings::KeyValue> values) override;

  const std::wstring& user_file() const { return m_user_file; }

 private:
  std::wstring m_user_file;
  std::wstring m_legacy_file;
};

}  // namespace mirte::win32
