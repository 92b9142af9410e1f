#include "app/saver_options.h"

#include <algorithm>
#include <array>

#include "common/shown_text.h"
#include "gfx/enlarge.h"
#include "settings/dialog_layout.h"

namespace mirte::app {
namespace {

constexpr std::array<std::string_view, 3> kBackgrounds{"star", "black", "desktop"};

// The option's name without its dashes, when the argument is "-name" or "--name" for one of ours.
std::optional<std::string_view> option_name(std::string_view argument) {
  if (argument.starts_with("--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with("-")) {
    argument.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  for (const std::string_view name : {"speed", "count", "background"})
    if (argument == name) return argument;
  return std::nullopt;
}

// Plain decimal digits only: a host builds these from its own controls, so anything else (a sign,
// hexadecimal, blanks) is a mistake worth reporting. Values beyond every range stop growing, so any
// number of digits is read without overflow.
std::optional<std::int64_t> whole_number(std::string_view text) {
  constexpr std::int64_t kBeyondEveryRange = 1'000'000'000;
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), kBeyondEveryRange);
  }
  return value;
}

std::optional<std::int32_t> in_range(std::string_view text, const settings::ControlLayout& control) {
  const auto value = whole_number(text);
  if (!value || *value < control.range.min || *value > control.range.max) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::string range_text(const settings::ControlLayout& control) {
  return std::to_string(control.range.min) + " to " + std::to_string(control.range.max);
}

}  // namespace

bool is_saver_flag(std::string_view argument) {
  return argument == "-root" || argument == "--root" || argument == "-window-id" ||
         argument == "--window-id" || argument == "-scale" || argument == "--scale" ||
         option_name(argument).has_value();
}

Mode requested_mode(const std::vector<std::string>& arguments) {
  const std::string argument1 = argument(arguments, 1);
  return is_saver_flag(argument1) ? Mode::saver : mode_for_argument(argument1);
}

std::optional<settings::SettingsOverride> saver_options(const std::vector<std::string>& arguments,
                                                        std::string& error) {
  settings::SettingsOverride result;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    if (flag == "-window-id" || flag == "--window-id") {
      ++i;  // its id is not an option, whatever it looks like
      continue;
    }
    const auto name = option_name(flag);
    if (!name) continue;
    const bool has_value = i + 1 < arguments.size();
    const std::string value = has_value ? arguments[++i] : std::string();
    const std::string shown =
        has_value ? ", not '" + shown_text(value, kQuotedValueCharacters) + "'" : ", and none was given";
    if (*name == "speed") {
      result.speed = in_range(value, settings::kSpeedBar);
      if (!result.speed) {
        error = "mirte: " + flag + " takes the frame period in milliseconds, " +
                range_text(settings::kSpeedBar) + shown;
        return std::nullopt;
      }
    } else if (*name == "count") {
      result.count = in_range(value, settings::kCountBar);
      if (!result.count) {
        error = "mirte: " + flag + " takes the number of chicks, " + range_text(settings::kCountBar) + shown;
        return std::nullopt;
      }
    } else {
      result.background.reset();
      for (std::size_t k = 0; k < kBackgrounds.size(); ++k)
        if (value == kBackgrounds[k]) result.background = static_cast<std::int32_t>(k);
      if (!result.background) {
        error = "mirte: " + flag + " takes star, black or desktop" + shown;
        return std::nullopt;
      }
    }
  }
  return result;
}

std::optional<std::int32_t> scale_option(const std::vector<std::string>& arguments, std::string& error) {
  std::int32_t scale = 0;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    if (flag == "-window-id" || flag == "--window-id") {
      ++i;
      continue;
    }
    if (flag != "-scale" && flag != "--scale") continue;
    const bool has_value = i + 1 < arguments.size();
    const std::string value = has_value ? arguments[++i] : std::string();
    if (value == "auto") {
      scale = 0;
      continue;
    }
    const auto number = whole_number(value);
    if (!number || *number < 1 || *number > gfx::kMaxScale) {
      error =
          "mirte: " + flag + " takes 1 to " + std::to_string(gfx::kMaxScale) + " or auto" +
          (has_value ? ", not '" + shown_text(value, kQuotedValueCharacters) + "'" : ", and none was given");
      return std::nullopt;
    }
    scale = static_cast<std::int32_t>(*number);
  }
  return scale;
}

}  // namespace mirte::app
