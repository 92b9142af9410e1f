#include "platform/win32/file_access.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace mirte::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  bool valid() const { return handle != INVALID_HANDLE_VALUE; }
};

FileAccess::ReadStatus read_open(HANDLE file, std::string& into) {
  BY_HANDLE_FILE_INFORMATION information{};
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size) ||
      size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > settings::kMaxFileBytes) {
    return FileAccess::ReadStatus::failed;
  }
  // One byte more than the limit: a file that grew since is caught too.
  into.resize(settings::kMaxFileBytes + 1);
  std::size_t got = 0;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, into.data() + got, static_cast<DWORD>(into.size() - got), &read, nullptr)) {
      into.clear();
      return FileAccess::ReadStatus::failed;
    }
    if (read == 0) break;
    got += read;
    if (got == into.size()) break;
  }
  into.resize(got);
  if (got <= settings::kMaxFileBytes) return FileAccess::ReadStatus::ok;
  into.clear();
  return FileAccess::ReadStatus::failed;
}

// Whether the file at `path` may be replaced: it is missing, or a file that is not read-only and
// that its user may open for writing.
bool may_replace(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return false;
  const Handle probe{CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr)};
  return probe.valid();
}

bool write_fully(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Renames the open file `file` to `target`, replacing what is there.
bool rename_over(HANDLE file, const std::wstring& target) {
  const std::size_t name_bytes = target.size() * sizeof(wchar_t);
  std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(info->FileName, target.data(), name_bytes);
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

FileAccess::ReadStatus FileAccess::read_all(std::string& into) {
  into.clear();
  const Handle file{CreateFileW(m_path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::missing
                                                                          : ReadStatus::failed;
  }
  return read_open(file.handle, into);
}

bool FileAccess::replace_all(std::string_view bytes) {
  if (m_path.empty() || !may_replace(m_path)) return false;
  const auto slash = m_path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) CreateDirectoryW(m_path.substr(0, slash).c_str(), nullptr);  // may exist
  // One temporary name, held without sharing from creation to rename: a second write at the same time
  // fails instead of writing into it, and what a killed write left is overwritten by the next.
  const Handle temp{CreateFileW((m_path + L".tmp").c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!temp.valid()) return false;
  if (write_fully(temp.handle, bytes) && FlushFileBuffers(temp.handle) && rename_over(temp.handle, m_path))
    return true;
  FILE_DISPOSITION_INFO remove{TRUE};
  SetFileInformationByHandle(temp.handle, FileDispositionInfo, &remove, sizeof remove);
  return false;
}

}  // namespace mirte::win32
