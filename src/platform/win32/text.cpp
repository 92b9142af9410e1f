/*
 * Converts text between UTF-8 and the UTF-16 that the wide Windows functions take, and turns a
 * system error code into a UTF-8 message.
 */
#include "platform/win32/text.h"

#include <windows.h>

namespace mirte::win32 {

std::wstring utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call only measures, the second fills. The explicit size means no terminator is
  // counted: the two bytes of "é" give length 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

std::string utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), length, nullptr,
                      nullptr);
  return out;
}

std::string system_message(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own memory in buffer, hence the cast
  // and the LocalFree below.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || !buffer) return {};
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // System messages end in a line break: "Denied.\r\n" becomes "Denied."
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return utf8(text);
}

}  // namespace mirte::win32
