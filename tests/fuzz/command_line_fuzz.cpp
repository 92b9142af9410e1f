// The command line: splitting agrees with the reference and survives quoting and joining again; the
// mode and the preview handle follow their rules for whatever the arguments are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/errors.h"
#include "app/saver_options.h"
#include "common/shown_text.h"
#include "reference.h"

namespace {

using namespace mirte;

// Blanks (space and the control characters) separate arguments outside double quotes; quotes only
// switch between inside and outside and are never part of an argument.
std::vector<std::string> ref_split(std::string_view line) {
  enum class Role { separator, quote, content };
  std::vector<Role> roles;
  bool inside = false;
  for (char c : line) {
    if (c == '"') {
      roles.push_back(Role::quote);
      inside = !inside;
    } else if (!inside && static_cast<unsigned char>(c) <= ' ') {
      roles.push_back(Role::separator);
    } else {
      roles.push_back(Role::content);
    }
  }
  // An argument is a maximal run without separators that holds anything at all (a quote counts).
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < line.size()) {
    if (roles[i] == Role::separator) {
      ++i;
      continue;
    }
    std::string argument;
    for (; i < line.size() && roles[i] != Role::separator; ++i) {
      if (roles[i] == Role::content) argument += line[i];
    }
    arguments.push_back(argument);
  }
  return arguments;
}

app::Mode ref_mode(std::string_view argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return app::Mode::saver;
  switch (argument[1]) {
    case 'c':
      return app::Mode::settings;
    case 'p':
      return app::Mode::preview;
    case 'a':
      return app::Mode::password;
    default:
      return app::Mode::saver;
  }
}

// The saver's options written plainly: after each of our three names with one or two dashes comes its
// value (a window flag's id is skipped); a number is decimal digits whose value lies in the range, a
// background one of three words; the last of each counts, and any bad or missing value fails it all.
// Outside text as a message quotes it, from code point values: a sequence of the UTF-8 form is
// decoded and then judged (shortest form, no surrogate, at most U+10FFFF), anything else is one byte;
// a byte that is not text, a control (below U+0020, U+007F to U+009F) or a format character (Unicode
// 15.1's category Cf, listed here from the standard's table) shows as '?'. Past `max` characters, the
// first max - 1 and "…".
std::string ref_shown_text(std::string_view text, std::size_t max) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    std::uint32_t value = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    bool whole = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; whole && k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next >> 6) == 2;
      value = value << 6 | (next & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    whole = whole && value >= kLeast[n] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    constexpr std::uint32_t kFormat[][2] = {
        {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
        {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F}};
    bool hidden = value < 0x20 || (value >= 0x7F && value < 0xA0);
    for (const auto& range : kFormat) hidden = hidden || (value >= range[0] && value <= range[1]);
    characters.push_back(whole && !hidden ? std::string(text.substr(i, n)) : "?");
    i += whole ? n : 1;
  }
  if (characters.size() > max) {
    characters.resize(max == 0 ? 0 : max - 1);
    if (max > 0) characters.push_back("\u2026");
  }
  std::string shown;
  for (const std::string& c : characters) shown += c;
  return shown;
}

std::optional<settings::SettingsOverride> ref_saver_options(const std::vector<std::string>& arguments) {
  settings::SettingsOverride result;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "-window-id" || arguments[i] == "--window-id") {
      ++i;
      continue;
    }
    std::string name = arguments[i];
    if (name.starts_with("--")) {
      name.erase(0, 2);
    } else if (name.starts_with("-")) {
      name.erase(0, 1);
    } else {
      continue;
    }
    if (name != "speed" && name != "count" && name != "background") continue;
    if (i + 1 == arguments.size()) return std::nullopt;
    const std::string value = arguments[++i];
    if (name == "background") {
      if (value == "star") {
        result.background = 0;
      } else if (value == "black") {
        result.background = 1;
      } else if (value == "desktop") {
        result.background = 2;
      } else {
        return std::nullopt;
      }
      continue;
    }
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::size_t first_digit = std::min(value.find_first_not_of('0'), value.size());
    const std::string digits = value.substr(first_digit);
    const int low = name == "speed" ? 50 : 1, high = name == "speed" ? 300 : 50;
    if (digits.size() > 3 || std::stoi("0" + digits) < low || std::stoi("0" + digits) > high)
      return std::nullopt;
    (name == "speed" ? result.speed : result.count) = std::stoi("0" + digits);
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = app::split_command_line(line);
  FUZZ_CHECK(arguments == ref_split(line));

  // Quoting every argument and joining them with spaces gives the same arguments back.
  std::string joined;
  for (const auto& argument : arguments) {
    FUZZ_CHECK(argument.find('"') == std::string::npos);
    joined += (joined.empty() ? "\"" : " \"") + argument + "\"";
  }
  FUZZ_CHECK(app::split_command_line(joined) == arguments);

  for (std::size_t n = 0; n <= arguments.size(); ++n) {
    FUZZ_CHECK(app::argument(arguments, n) == (n < arguments.size() ? arguments[n] : ""));
  }
  const std::string first = app::argument(arguments, 1);
  FUZZ_CHECK(app::mode_for_argument(first) == ref_mode(first));

  std::string error;
  const auto given = app::saver_options(arguments, error);
  const auto expected = ref_saver_options(arguments);
  FUZZ_CHECK(given.has_value() == expected.has_value());
  if (given && expected) {
    FUZZ_CHECK(given->speed == expected->speed && given->count == expected->count &&
               given->background == expected->background);
  } else {
    FUZZ_CHECK(error.starts_with("mirte: -") && error.find('\n') == std::string::npos);
  }

  // The preview handle: the integer rules, or the conversion error naming the text.
  const std::string second = app::argument(arguments, 2);
  for (const std::string_view text : {std::string_view(second), line}) {
    const app::HandleResult result = app::convert_handle(text);
    FUZZ_CHECK(result.handle == fuzz::ref_parse_int32(text));
    if (!result.handle) {
      FUZZ_CHECK(result.error.class_name == "EConvertError");
      FUZZ_CHECK(result.error.message ==
                 "'" + ref_shown_text(text, kQuotedValueCharacters) + "' は整数ではありません");
    }
  }
  // Any text, any bound: the same as the reference, and the one-line form of a box is one line.
  const std::size_t max = line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 48;
  FUZZ_CHECK(shown_text(line, max) == ref_shown_text(line, max));
  FUZZ_CHECK(error_line(second, line).find('\n') == std::string::npos);
  return 0;
}
