#include "platform/win32/profile_store.h"

#include <shlobj.h>
#include <windows.h>

#include "common/int_text.h"
#include "platform/win32/text.h"
#include "settings/ini_file_store.h"

namespace mirte::win32 {
namespace {

constexpr DWORD kValueBuffer = 2048;  // a value is cut after 2047 characters

bool file_exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring folder_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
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

// Each key through the profile functions, as they read it: blanks and one pair of quotes dropped.
class ProfileReader final : public settings::SettingsReader {
 public:
  explicit ProfileReader(std::wstring file) : m_file(std::move(file)) {}
  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    wchar_t value[kValueBuffer] = {};
    const DWORD length = GetPrivateProfileStringW(utf16(settings::kSection).c_str(), utf16(key).c_str(), L"",
                                                  value, kValueBuffer, m_file.c_str());
    return parse_int32(utf8(std::wstring_view(value, length))).value_or(default_value);
  }

 private:
  std::wstring m_file;
};

std::unique_ptr<settings::SettingsReader> ProfileStore::open_for_reading(std::span<const std::string_view>) {
  const bool old_only = !file_exists(m_user_file) && !m_legacy_file.empty();
  return std::make_unique<ProfileReader>(old_only ? m_legacy_file : m_user_file);
}

// Key by key, in order: a failure leaves the keys before it written, as the profile functions do.
std::optional<std::string> ProfileStore::write_integers(std::span<const settings::KeyValue> values) {
  const std::wstring folder = folder_of(m_user_file);
  if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);  // fails harmlessly when it exists
  for (const auto& [key, value] : values) {
    if (!WritePrivateProfileStringW(utf16(settings::kSection).c_str(), utf16(key).c_str(),
                                    utf16(int32_to_text(value)).c_str(), m_user_file.c_str())) {
      return settings::write_error_message();
    }
  }
  return std::nullopt;
}

}  // namespace mirte::win32
