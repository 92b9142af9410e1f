#include "platform/win32/profile_store.h"

#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string_view>

#include "common/int_text.h"
#include "platform/win32/file_access.h"
#include "platform/win32/text.h"
#include "settings/ini_encoding.h"
#include "settings/ini_file_store.h"

namespace mirte::win32 {
namespace {

constexpr DWORD kValueBuffer = 2048;  // a value is cut after 2047 characters

bool file_exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether 8-bit text is all characters of the system's code page, as the profile functions read it.
bool code_page_takes(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

// Whether the profile functions may read the file: it is missing, or it reads whole within the limit
// and they would see every byte of it as it is. What they may not read is not written either.
bool profile_functions_may_use(const std::wstring& path) {
  FileAccess file(path);
  const auto bytes = settings::read_settings_bytes(file);
  return bytes && settings::kept_by_profile_functions(*bytes, &code_page_takes);
}

}  // namespace

ProfileStore ProfileStore::for_current_user() {
  const std::wstring name = utf16(settings::kFileName);
  std::wstring user;
  wchar_t folder[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    user = std::wstring(folder) + L"\\mirte\\" + name;
  }
  std::wstring legacy;
  wchar_t windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length > 0 && length < MAX_PATH) legacy = std::wstring(windows) + L"\\" + name;
  // Without a user folder at all, the Windows folder is all there is.
  if (user.empty()) user = legacy;
  return ProfileStore(std::move(user), std::move(legacy));
}

// Each key through the profile functions, as they read it: blanks and one pair of quotes dropped. A
// file they may not use reads as missing: every key has its default.
class ProfileReader final : public settings::SettingsReader {
 public:
  explicit ProfileReader(std::optional<std::wstring> file) : m_file(std::move(file)) {}
  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    if (!m_file) return default_value;
    wchar_t value[kValueBuffer] = {};
    const DWORD length = GetPrivateProfileStringW(utf16(settings::kSection).c_str(), utf16(key).c_str(), L"",
                                                  value, kValueBuffer, m_file->c_str());
    return parse_int32(utf8(std::wstring_view(value, length))).value_or(default_value);
  }

 private:
  std::optional<std::wstring> m_file;
};

std::unique_ptr<settings::SettingsReader> ProfileStore::open_for_reading(std::span<const std::string_view>) {
  const bool old_only = !file_exists(m_user_file) && !m_legacy_file.empty();
  const std::wstring& file = old_only ? m_legacy_file : m_user_file;
  return std::make_unique<ProfileReader>(profile_functions_may_use(file) ? std::optional(file)
                                                                         : std::nullopt);
}

// All keys in one replace of the file by our own writer (the profile functions report success for a
// write that failed, and cut the file on a full disk), in the form they write: the file's own encoding
// and line ends, CRLF in a new file, a missing key added at the end of its section.
std::optional<std::string> ProfileStore::write_integers(std::span<const settings::KeyValue> values) {
  if (!profile_functions_may_use(m_user_file)) return settings::write_error_message();
  FileAccess file(m_user_file);
  return settings::IniFileStore(file, "\r\n").write_integers(values);
}

}  // namespace mirte::win32
