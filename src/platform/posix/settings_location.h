#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mirte::posix {

// Where the settings file lives: $XDG_CONFIG_HOME/mirte/MIRTE03.INI, or
// $HOME/.config/mirte/MIRTE03.INI when that variable is unset, empty or not an absolute path.
// Nothing when neither gives an absolute folder. Null pointers stand for unset variables.
std::optional<std::filesystem::path> settings_file_path(const char* xdg_config_home, const char* home);

// The same from this process's environment.
std::optional<std::filesystem::path> settings_file_path_from_environment();

}  // namespace mirte::posix
