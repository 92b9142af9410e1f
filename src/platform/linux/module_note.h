#pragma once

// How a module of the program says which build it comes from, so that the program refuses one of
// another build before any of its code runs (platform/linux/program_module.h): an ELF note named
// "mirte" in the module's note segment, whose descriptor is the build's version with its NUL.

#include <cstddef>
#include <cstdint>

namespace mirte::linux_only {

inline constexpr char kModuleNoteName[] = "mirte";
inline constexpr std::uint32_t kModuleNoteType = 1;

// The note as it lies in the file: its header, then the name and the version, each padded to 4 bytes
// (the record's own alignment pads the end).
template <std::size_t VersionSize>
struct ModuleVersionNote {
  std::uint32_t name_size = sizeof kModuleNoteName;
  std::uint32_t version_size = VersionSize;
  std::uint32_t type = kModuleNoteType;
  char name[(sizeof kModuleNoteName + 3) / 4 * 4] = {};
  char version[VersionSize] = {};
};

// The note of `version`, for a module to place in a section named ".note.mirte".
template <std::size_t VersionSize>
constexpr ModuleVersionNote<VersionSize> module_version_note(const char (&version)[VersionSize]) {
  ModuleVersionNote<VersionSize> note;
  for (std::size_t i = 0; i < sizeof kModuleNoteName; ++i) note.name[i] = kModuleNoteName[i];
  for (std::size_t i = 0; i < VersionSize; ++i) note.version[i] = version[i];
  return note;
}

}  // namespace mirte::linux_only
