#pragma once

// The options saver hosts pass besides the window flags: --speed MS, --count N and
// --background star|black|desktop (or their one-dash forms), each replacing the settings file's value
// for that run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "settings/override_store.h"

namespace mirte::app {

// True for a whole argument that is one of the saver's own flags or options (-root, --window-id,
// -count, ...): such a first argument means the saver, whatever its first two characters say.
bool is_saver_flag(std::string_view argument);

// The mode a command line asks for: a saver flag or option first means the saver; anything else goes
// through the two-character table.
Mode requested_mode(const std::vector<std::string>& arguments);

// The check of one option's value by the option's name without its dashes: speed, count and background
// give the setting (the background's index: star 0, black 1, desktop 2), scale 1 to 8 or 0 for auto. A
// bad or missing (nothing) value gives nothing, and `error` says what the option takes, with the value
// quoted as messages quote outside text: "takes the number of chicks, 1 to 50, not '51'".
std::optional<std::int32_t> option_value(std::string_view name, const std::optional<std::string>& value,
                                         std::string& error);

// How a message about an option's bad value ends: ", not '51'" with the value quoted as messages quote
// outside text, or ", and none was given".
std::string value_given(const std::optional<std::string>& value);

// The values the options anywhere on the command line give (the last of each wins). A missing value,
// or one outside what the settings dialog allows, fills `error` with one line and returns nothing.
std::optional<settings::SettingsOverride> saver_options(const std::vector<std::string>& arguments,
                                                        std::string& error);

// The scale --scale N|auto (or -scale) asks: 1 to 8, or 0 for auto (the window's own, also when the
// option is not given); the last one wins. It is not a setting: the file has no key for it. A missing or
// bad value fills `error` with one line and returns nothing.
std::optional<std::int32_t> scale_option(const std::vector<std::string>& arguments, std::string& error);

}  // namespace mirte::app
