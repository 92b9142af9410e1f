#include "platform/linux/program_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/linux/module_note.h"
#include "platform/posix/descriptor.h"

namespace mirte::linux_only {
namespace {

// Far above any module of ours; nothing larger is taken for one.
constexpr std::uint64_t kMaxModuleBytes = 256u << 20;
// A shared object has about a dozen program headers, and its notes a few hundred bytes.
constexpr std::uint16_t kMaxProgramHeaders = 128;
constexpr std::uint64_t kMaxNoteBytes = 64u << 10;

// The program's own folder, from the kernel: the link xscreensaver starts it through resolves to it.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

// The path of what a descriptor names, for messages.
std::string descriptor_path(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : link;
}

// Why others than root and the program's owner may change a file or folder; empty when they may not.
std::string open_to_others(const struct stat& status, uid_t program_owner) {
  if (status.st_uid != 0 && status.st_uid != program_owner)
    return "belongs to user " + std::to_string(status.st_uid);
  if (status.st_mode & (S_IWGRP | S_IWOTH)) return "is writable by others";
  return {};
}

// Checks every folder from `folder` up to / as open_to_others does; false with the reason in `why`. A folder
// above the module's own may be one anyone writes in when it is root's and sticky (/tmp): there only an
// entry's owner may rename or remove it, and the folder below it was found to be root's or the program
// owner's, so nobody else can put another in its place.
bool folders_closed_to_others(int folder, uid_t program_owner, const std::string& file, std::string& why) {
  struct stat root;
  if (stat("/", &root) != 0) {
    why = "/ cannot be examined";
    return false;
  }
  posix::Descriptor current{openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)};
  struct stat below = {};
  for (bool own_folder = true;; own_folder = false) {
    struct stat status;
    if (current.fd < 0 || fstat(current.fd, &status) != 0) {
      why = "the folders of " + file + " cannot be examined";
      return false;
    }
    // At the top of what this process sees, a folder is its own parent.
    if (status.st_dev == below.st_dev && status.st_ino == below.st_ino) return true;
    const bool sticky_root = !own_folder && status.st_uid == 0 && (status.st_mode & S_ISVTX);
    if (const std::string reason = open_to_others(status, program_owner); !reason.empty() && !sticky_root) {
      why = file + " is not safe to load: its folder " + descriptor_path(current.fd) + " " + reason;
      return false;
    }
    if (status.st_dev == root.st_dev && status.st_ino == root.st_ino) return true;
    below = status;
    posix::Descriptor parent{openat(current.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)};
    std::swap(current.fd, parent.fd);
  }
}

// Reads `size` bytes at `offset`; false when the file has fewer.
bool read_at(int fd, void* into, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Whether `size` bytes at `offset` lie inside a file of `file_size` bytes.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
  return offset <= file_size && size <= file_size - offset;
}

std::uint64_t align_up(std::uint64_t value, std::uint64_t align) {
  return (value + align - 1) / align * align;
}

// Whether a note segment's notes (each a header, then its name and its descriptor, aligned to `align`)
// hold the module note of `version`.
bool has_version_note(const std::vector<char>& notes, std::uint64_t align, const char* version) {
  const std::uint64_t version_size = std::strlen(version) + 1;
  std::uint64_t at = 0;
  while (notes.size() - at >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    const std::uint64_t name_at = at + sizeof header;
    const std::uint64_t version_at = align_up(name_at + header.n_namesz, align);
    if (!inside(version_at, header.n_descsz, notes.size())) return false;
    if (header.n_type == kModuleNoteType && header.n_namesz == sizeof kModuleNoteName &&
        std::memcmp(notes.data() + name_at, kModuleNoteName, sizeof kModuleNoteName) == 0 &&
        header.n_descsz == version_size && std::memcmp(notes.data() + version_at, version, version_size) == 0)
      return true;
    at = align_up(version_at + header.n_descsz, align);
    if (at >= notes.size()) return false;
  }
  return false;
}

enum class Contents { of_this_build, incomplete, of_another_build };

// What the file's ELF headers say, read from the file itself before anything of it is mapped: a
// shared object for this machine's word size and byte order whose program headers and loaded segments
// lie inside the file (the loader maps them, and a page past the end would be a SIGBUS), with the
// module note of `version`.
Contents module_contents(int fd, std::uint64_t file_size, const char* version) {
  ElfW(Ehdr) header;
  if (!read_at(fd, &header, sizeof header, 0)) return Contents::incomplete;
  constexpr unsigned char native_order =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  constexpr unsigned char native_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != native_class ||
      header.e_ident[EI_DATA] != native_order || header.e_type != ET_DYN)
    return Contents::of_another_build;
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      header.e_phnum > kMaxProgramHeaders ||
      !inside(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), file_size))
    return Contents::incomplete;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!read_at(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return Contents::incomplete;
  bool noted = false;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD && segment.p_type != PT_NOTE) continue;
    if (!inside(segment.p_offset, segment.p_filesz, file_size)) return Contents::incomplete;
    if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz) return Contents::incomplete;
    if (segment.p_type != PT_NOTE || noted || segment.p_filesz > kMaxNoteBytes) continue;
    std::vector<char> notes(segment.p_filesz);
    if (!read_at(fd, notes.data(), notes.size(), segment.p_offset)) return Contents::incomplete;
    noted = has_version_note(notes, segment.p_align == 8 ? 8 : 4, version);
  }
  return noted ? Contents::of_this_build : Contents::of_another_build;
}

// Checks the module open as `fd` (found as `file` in the folder open as `folder`), then loads it through
// that descriptor and returns its `entry_name`; null with the reason in `why`.
void* load_checked(int folder, int fd, const std::string& file, const char* entry_name, const char* version,
                   std::string& why) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = file + " is not a regular file";
    return nullptr;
  }
  struct stat program;
  if (stat("/proc/self/exe", &program) != 0) {
    why = "the program's own file cannot be found";
    return nullptr;
  }
  if (const std::string reason = open_to_others(status, program.st_uid); !reason.empty()) {
    why = file + " is not safe to load: it " + reason;
    return nullptr;
  }
  if (!folders_closed_to_others(folder, program.st_uid, file, why)) return nullptr;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxModuleBytes) {
    why = file + " is too large for a module";
    return nullptr;
  }
  const Contents contents = module_contents(fd, size, version);
  if (contents == Contents::incomplete) {
    why = file + " is not a complete shared object";
    return nullptr;
  }
  if (contents == Contents::of_another_build) {
    why = file + " is not of this build (" + version + ")";
    return nullptr;
  }
  // The loader opens the descriptor's file, the one just checked, whatever the path names meanwhile.
  const std::string through = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(through.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    why = file + " does not load: " + (error ? error : "unknown error");
    return nullptr;
  }
  if (void* entry = dlsym(handle, entry_name)) return entry;
  // Left loaded all the same: what its initialisation made may still be referred to.
  why = file + " is not of this build (" + version + ")";
  return nullptr;
}

}  // namespace

void* program_module_entry(const char* file_name, const char* entry_name, const char* version,
                           std::string& why) {
  const std::string folder = program_folder();
  if (folder.empty()) {
    why = "the program's own folder cannot be found";
    return nullptr;
  }
  why.clear();
  for (const std::string& place : {folder, folder + "/" + MIRTE_MODULE_DIR_FROM_PROGRAM}) {
    const std::string file = place + "/" + file_name;
    const posix::Descriptor dir{open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    // Without blocking: a FIFO or a device in the module's place must not hold the start.
    const posix::Descriptor module{
        dir.fd < 0 ? -1
                   : openat(dir.fd, file_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)};
    if (module.fd >= 0) return load_checked(dir.fd, module.fd, file, entry_name, version, why);
    if (errno == ENOENT) {
      if (why.empty()) why = "no " + file;
      continue;
    }
    why = errno == ELOOP ? file + " is not a regular file"
                         : file + " cannot be opened: " + std::strerror(errno);
    return nullptr;
  }
  return nullptr;
}

}  // namespace mirte::linux_only
