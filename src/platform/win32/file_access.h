#pragma once

#include <string>

#include "settings/ini_file_store.h"

namespace mirte::win32 {

// One file on disk through handles of our own, replaced all at once: a temporary file beside it
// ("<name>.tmp") is written, flushed to the disk and renamed over it, so a reader never sees half a
// file and a failed write (a full disk, say) leaves the old one as it was.
// - Only a file on disk (not a folder or a device) of at most settings::kMaxFileBytes is read; a
//   bigger one is not read at all.
// - A read-only file is not replaced, not even by an administrator, whom the system lets write it;
//   nor is a file its user may not write. A missing file is made, and its folder with it.
class FileAccess final : public settings::FileAccess {
 public:
  explicit FileAccess(std::wstring path) : m_path(std::move(path)) {}

  ReadStatus read_all(std::string& into) override;
  bool replace_all(std::string_view bytes) override;

 private:
  std::wstring m_path;
};

}  // namespace mirte::win32
