#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ini_file_store.h"

namespace mirte::posix {

// One file on disk, replaced atomically: a temporary file in the same folder is written, flushed to
// the disk and renamed over the old one, so a reader never sees half a file and a failure leaves
// the old one as it was.
// - A symbolic link (or a chain of them) keeps pointing where it did: the file at its end is replaced
//   in that file's folder, and made when it is missing.
// - Only a regular file of at most settings::kMaxFileBytes is read; anything else at the path (a FIFO,
//   a device, a folder, a bigger file) reads as failed, without waiting on it, and is not replaced.
// - A file its user may not write, or one that grants writing to nobody, is not replaced.
// - No path (nothing to go by) reads as missing and fails every write.
class FileAccess final : public settings::FileAccess {
 public:
  explicit FileAccess(std::optional<std::filesystem::path> path) : m_path(std::move(path)) {}

  ReadStatus read_all(std::string& into) override;
  bool replace_all(std::string_view bytes) override;

 private:
  std::optional<std::filesystem::path> m_path;
};

}  // namespace mirte::posix
