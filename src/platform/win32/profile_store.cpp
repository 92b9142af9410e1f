#include "platform/win32/profile_store.h"

#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string_view>

#include "common/int_text.h"
#include "platform/win32/text.h"
#include "settings/ini_encoding.h"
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

// The file through a handle of our own, before any profile function sees it: only a file on disk, not a
// folder or a device, of at most settings::kMaxFileBytes; a bigger one is not read at all.
class GuardedFile final : public settings::FileReader {
 public:
  explicit GuardedFile(std::wstring path) : m_path(std::move(path)) {}

  ReadStatus read_all(std::string& into) override {
    into.clear();
    const HANDLE file =
        CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::missing
                                                                            : ReadStatus::failed;
    }
    const ReadStatus status = read_open(file, into);
    CloseHandle(file);
    return status;
  }

 private:
  static ReadStatus read_open(HANDLE file, std::string& into) {
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size) ||
        size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > settings::kMaxFileBytes) {
      return ReadStatus::failed;
    }
    // One byte more than the limit: a file that grew since is caught too.
    into.resize(settings::kMaxFileBytes + 1);
    std::size_t got = 0;
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file, into.data() + got, static_cast<DWORD>(into.size() - got), &read, nullptr)) {
        into.clear();
        return ReadStatus::failed;
      }
      if (read == 0) break;
      got += read;
      if (got == into.size()) break;
    }
    into.resize(got);
    return got > settings::kMaxFileBytes ? ReadStatus::failed : ReadStatus::ok;
  }

  std::wstring m_path;
};

// Whether 8-bit text is all characters of the system's code page, as the profile functions read it.
bool code_page_takes(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

// Whether the profile functions may read the file and write it back, `grow` bytes longer: it is missing
// (they make it), or it reads whole within the limit, stays within it, and they would keep every byte
// of it.
bool profile_functions_may_use(const std::wstring& path, std::size_t grow = 0) {
  GuardedFile file(path);
  const auto bytes = settings::read_settings_bytes(file);
  return bytes && bytes->size() + grow <= settings::kMaxFileBytes &&
         settings::kept_by_profile_functions(*bytes, &code_page_takes);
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

// Key by key, in order: a failure leaves the keys before it written, as the profile functions do. A file
// they may not use is left as it is.
std::optional<std::string> ProfileStore::write_integers(std::span<const settings::KeyValue> values) {
  // At most what the keys can add: a section line and a line each, in UTF-16 at worst.
  std::size_t grow = settings::kSection.size() + 4;
  for (const auto& [key, value] : values) grow += key.size() + 14;
  if (!profile_functions_may_use(m_user_file, 2 * grow)) return settings::write_error_message();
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
