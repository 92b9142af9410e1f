#include "platform/posix/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/posix/descriptor.h"
#include "platform/posix/temporary_files.h"

namespace mirte::posix {
namespace {

// The file a write must replace: the path with every symbolic link on it followed to its end,
// whether or not that end exists yet. Nothing for a loop or a link that cannot be read.
std::optional<std::filesystem::path> replace_target(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit on a path's links
  std::filesystem::path current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) return current;
    const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) return std::nullopt;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::nullopt;
}

// Whether an existing file may be replaced: a regular file its user may write. A file that grants
// writing to nobody counts as read-only even for root, who passes every permission check, the way a
// read-only file refuses everybody on Windows.
bool may_replace(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// Makes the rename itself survive a crash; a folder that refuses fsync costs nothing but that.
void sync_folder(const std::filesystem::path& folder) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

FileAccess::ReadStatus FileAccess::read_all(std::string& into) {
  into.clear();
  if (!m_path) return ReadStatus::missing;
  // Non-blocking, so a FIFO or a device at the path cannot hold the program in open().
  Descriptor file{::open(m_path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::missing : ReadStatus::failed;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadStatus::failed;
  if (static_cast<std::uintmax_t>(info.st_size) > settings::kMaxFileBytes) return ReadStatus::failed;
  // A regular file: plain blocking reads from here on.
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return ReadStatus::failed;
  // The size can change while we read (or lie, as in /proc): stop one byte past the limit whatever it said.
  char buffer[4096];
  while (into.size() <= settings::kMaxFileBytes) {
    const std::size_t wanted = std::min(sizeof buffer, settings::kMaxFileBytes + 1 - into.size());
    const ssize_t n = ::read(file.fd, buffer, wanted);
    if (n == 0) return ReadStatus::ok;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    into.append(buffer, static_cast<std::size_t>(n));
  }
  into.clear();
  return ReadStatus::failed;
}

bool FileAccess::replace_all(std::string_view bytes) {
  if (!m_path) return false;
  const std::optional<std::filesystem::path> end = replace_target(*m_path);
  if (!end || !may_replace(*end)) return false;
  const std::filesystem::path& target = *end;
  const std::filesystem::path folder = target.parent_path();
  // Our own settings folder is made when missing; a link's target folder must exist already.
  if (target == *m_path) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
  }

  const std::string name = target.filename().string();
  remove_stale_temporary_files(folder, name);
  std::string temp_name = (folder / temporary_file_template(name)).string();
  Descriptor temp{::mkostemp(temp_name.data(), O_CLOEXEC)};
  if (temp.fd < 0) return false;
  // Locked until after the rename, so another write's clean-up leaves this file alone. The lock lives
  // on a second descriptor, so closing the first still reports late write errors before the rename.
  const Descriptor lock{::dup(temp.fd)};
  if (lock.fd >= 0) ::flock(lock.fd, LOCK_EX);
  struct stat old_file {};
  // mkstemp makes the file private; an existing file keeps its own permissions.
  const bool kept_mode =
      ::stat(target.c_str(), &old_file) != 0 || ::fchmod(temp.fd, old_file.st_mode & 07777) == 0;
  const bool written = kept_mode && write_fully(temp.fd, bytes) && ::fsync(temp.fd) == 0;
  const bool closed = ::close(temp.release()) == 0;
  if (!written || !closed || ::rename(temp_name.c_str(), target.c_str()) != 0) {
    ::unlink(temp_name.c_str());
    return false;
  }
  sync_folder(folder);
  return true;
}

}  // namespace mirte::posix
