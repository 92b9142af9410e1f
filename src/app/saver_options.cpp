/*
 * Turns the saver's command-line options into settings for one run and words the message for a bad
 * value. requested_mode looks at the first argument alone, while saver_options and scale_option
 * each walk the whole list and pass the values they find to option_value. That function checks a
 * value against the settings dialog's own control ranges, the background names or the scale
 * limits, and the walkers put "mirte: " and the flag as typed before its message. Nothing is
 * shared between the two walks, so both must step over a window id in the same way.
 */
#include "app/saver_options.h"

#include <algorithm>
#include <array>

#include "common/shown_text.h"
#include "gfx/enlarge.h"
#include "settings/dialog_layout.h"

namespace mirte::app {
namespace {

// A name's position here is the number stored as the background setting, so reordering the list
// changes what each name selects.
constexpr std::array<std::string_view, 3> kBackgrounds{"star", "black", "desktop"};

// The option's name without its dashes, when the argument is "-name" or "--name" for one of ours.
std::optional<std::string_view> option_name(std::string_view argument) {
  // Two dashes are tested first because "--speed" also starts with one; removing just that one
  // would leave "-speed", which matches no name.
  if (argument.starts_with("--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with("-")) {
    argument.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  // The view returned points into the caller's argument, which must outlive it.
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
    // For "99999999999" the value reaches 999999999, then 9999999999 is cut to 1000000000, where
    // further digits keep it. The product therefore stays near ten billion, well within 64 bits.
    value = std::min(value * 10 + (c - '0'), kBeyondEveryRange);
  }
  return value;
}

// Both ends of the control's range are accepted, and the check comes before the narrowing to 32
// bits.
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

// Only argument 1 decides, so parse_request takes the backends' flags out of the list before
// calling this.
Mode requested_mode(const std::vector<std::string>& arguments) {
  const std::string argument1 = argument(arguments, 1);
  return is_saver_flag(argument1) ? Mode::saver : mode_for_argument(argument1);
}

std::optional<std::int32_t> option_value(std::string_view name, const std::optional<std::string>& value,
                                         std::string& error) {
  const std::string text = value.value_or("");
  std::optional<std::int32_t> result;
  std::string takes;
  if (name == "speed") {
    result = in_range(text, settings::kSpeedBar);
    takes = "takes the frame period in milliseconds, " + range_text(settings::kSpeedBar);
  } else if (name == "count") {
    result = in_range(text, settings::kCountBar);
    takes = "takes the number of chicks, " + range_text(settings::kCountBar);
  } else if (name == "background") {
    for (std::size_t k = 0; k < kBackgrounds.size(); ++k)
      if (text == kBackgrounds[k]) result = static_cast<std::int32_t>(k);
    takes = "takes star, black or desktop";
  } else {
    // Every name other than the three above is treated as the scale. A typed "0" is refused, so
    // "auto" is the one value that gives 0.
    if (text == "auto") return 0;
    const auto number = whole_number(text);
    if (number && *number >= 1 && *number <= gfx::kMaxScale) result = static_cast<std::int32_t>(*number);
    takes = "takes 1 to " + std::to_string(gfx::kMaxScale) + " or auto";
  }
  // `error` is written on failure only; a good value leaves it as it was.
  if (!result) error = takes + value_given(value);
  return result;
}

std::string value_given(const std::optional<std::string>& value) {
  return value ? ", not '" + shown_text(*value, kQuotedValueCharacters) + "'" : ", and none was given";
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
    // The next argument is consumed even when it looks like an option: in "--speed --count 5" the
    // speed's value is "--count", which is refused.
    const std::optional<std::string> value =
        i + 1 < arguments.size() ? std::optional<std::string>(arguments[++i]) : std::nullopt;
    std::string takes;
    const std::optional<std::int32_t> setting = option_value(*name, value, takes);
    if (!setting) {
      error = "mirte: " + flag + " " + takes;
      return std::nullopt;
    }
    (*name == "speed" ? result.speed : *name == "count" ? result.count : result.background) = setting;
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
    const std::optional<std::string> value =
        i + 1 < arguments.size() ? std::optional<std::string>(arguments[++i]) : std::nullopt;
    std::string takes;
    const std::optional<std::int32_t> asked = option_value("scale", value, takes);
    if (!asked) {
      error = "mirte: " + flag + " " + takes;
      return std::nullopt;
    }
    // The walk goes on so that a later scale replaces this one, but an earlier bad value has
    // already ended it: "--scale x --scale 2" gives nothing.
    scale = *asked;
  }
  return scale;
}

}  // namespace mirte::app
