/*
 * Names the temporary files of a replace and clears away abandoned ones. The template and the name
 * check must keep to one pattern, because the clean-up finds its candidates through that check
 * alone. A matching name is not enough for removal: the file is opened and tested first.
 */
#include "platform/posix/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirte::posix {
namespace {

constexpr std::size_t kRandomLength = 6;

bool is_letter_or_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Removes `name` in the open folder if it is a stale temporary file by the rules above.
void remove_if_stale(int folder_fd, const char* name) {
  // A symbolic link fails to open with O_NOFOLLOW, and O_NONBLOCK keeps a FIFO from stalling the
  // clean-up.
  const int fd = ::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlinkat(folder_fd, name, 0);
  }
  ::close(fd);
}

}  // namespace

std::string temporary_file_template(std::string_view file_name) {
  return "." + std::string(file_name) + "." + std::string(kRandomLength, 'X');
}

bool is_temporary_file_name(std::string_view candidate, std::string_view file_name) {
  // For "a.ini" the prefix ".a.ini." is 7 long, so a candidate needs 13 characters. Testing the
  // size first keeps the indexing below in range.
  const std::size_t prefix = 1 + file_name.size() + 1;
  if (candidate.size() != prefix + kRandomLength || !candidate.starts_with('.') ||
      candidate.substr(1, file_name.size()) != file_name || candidate[prefix - 1] != '.') {
    return false;
  }
  for (char c : candidate.substr(prefix)) {
    if (!is_letter_or_digit(c)) return false;
  }
  return true;
}

void remove_stale_temporary_files(const std::filesystem::path& folder, std::string_view file_name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (is_temporary_file_name(entry->d_name, file_name)) remove_if_stale(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

}  // namespace mirte::posix
