#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ini_file_store.h"

namespace mirte::posix {

// One file on disk, replaced atomically: a temporary file in the same folder is written, flushed to
// the disk and renamed over the old one, so a reader never sees half a file and a failure leaves
// the old one as it was. A symbolic link keeps pointing at the file it names; the file it names is
// replaced. Only a regular file (or a link to one) is read: anything else at the path (a FIFO, a
// device, a folder) reads as failed, without waiting on it, and so does a file over
// settings::kMaxFileBytes. No path (nothing to go by) reads as
// missing and fails every write.
class FileAccess final : public settings::FileAccess {
 public:
  explicit FileAccess(std::optional<std::filesystem::path> path) : m_path(std::move(path)) {}

  ReadStatus read_all(std::string& into) override;
  bool replace_all(std::string_view bytes) override;

 private:
  std::optional<std::filesystem::path> m_path;
};

}  // namespace mirte::posix
