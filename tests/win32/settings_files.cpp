/*
 * Finds the two places a settings file can be, puts a file there or clears it away, and reads it
 * back to compare with the bytes wanted. Comparison goes through an escaped form, so a failure
 * message shows otherwise invisible bytes.
 */
#include "settings_files.h"

#include <cstdio>

namespace mirte::win32_driver {

namespace {

// A file's bytes for a message: line ends, NULs and the bytes beyond ASCII spelled out.
std::string escaped(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      // The backslash is escaped too, as \x5C, so a real line feed and the two characters \n stay
      // distinct and different bytes never give equal text.
      text += "\\n";
    } else if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      text += code;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::wstring user_settings_file() {
  wchar_t folder[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
  return std::wstring(folder) + L"\\mirte\\MIRTE03.INI";
}

std::wstring windows_settings_file() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\MIRTE03.INI";
}

void put_file(Driver& driver, const std::wstring& path, const std::string& ini) {
  // DeleteFileW cannot remove a folder, and this call removes only an empty one; on a file or a
  // missing path it fails and changes nothing.
  RemoveDirectoryW(path.c_str());
  // A read-only file could not be deleted.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
      GetLastError() != ERROR_PATH_NOT_FOUND)
    driver.fail("cannot delete a settings file: error " + std::to_string(GetLastError()));
  if (ini.empty()) return;
  // Creates only the last folder of the path, and its failure when the folder already exists is
  // ignored.
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
  CloseHandle(f);
}

std::string read_file(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  // At most 65536 bytes are read; a longer file comes back cut there.
  std::string text(65536, '\0');
  DWORD read = 0;
  ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(f);
  text.resize(read);
  return text;
}

void expect_file(Driver& driver, const std::wstring& path, const std::string& want, const std::string& what) {
  driver.expect_equal(escaped(read_file(path)), escaped(want), what);
}

std::string utf16_bytes(const std::string& ascii, bool big_endian) {
  std::string bytes;
  // The braces build a two-character string in which the NUL counts: 'A' becomes 41 00, or 00 41
  // when big-endian.
  for (char c : ascii) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

}  // namespace mirte::win32_driver
