/*
 * Works out the settings file's path without touching the disk; the rule takes its values as
 * arguments, and a thin wrapper supplies them from the environment.
 */
#include "platform/posix/settings_location.h"

#include <cstdlib>

#include "settings/settings.h"

namespace mirte::posix {
namespace {

bool usable(const char* folder) {
  // Null has to be tested first; an empty string then fails on its terminator.
  return folder != nullptr && folder[0] == '/';
}

}  // namespace

std::optional<std::filesystem::path> settings_file_path(const char* xdg_config_home, const char* home) {
  std::filesystem::path config;
  if (usable(xdg_config_home)) {
    config = xdg_config_home;
  } else if (usable(home)) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return config / "mirte" / std::string(settings::kFileName);
}

std::optional<std::filesystem::path> settings_file_path_from_environment() {
  return settings_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace mirte::posix
