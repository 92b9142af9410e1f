#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mirte::posix {

// The temporary files a replace of `file_name` writes before renaming them over it: "." + the
// name + "." + six letters or digits (mkstemp's pattern), in the file's own folder.
std::string temporary_file_template(std::string_view file_name);
bool is_temporary_file_name(std::string_view candidate, std::string_view file_name);

// Removes temporary files of `file_name` in `folder` that replaces killed before their rename left
// behind: only regular files owned by this user, and only those no replace in progress holds locked
// (a replace locks its temporary file from creation to rename).
void remove_stale_temporary_files(const std::filesystem::path& folder, std::string_view file_name);

}  // namespace mirte::posix
