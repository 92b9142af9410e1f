/*
 * Turns the address's name and value pairs into checked options. One pass sorts them: the saver's
 * own settings are gathered as command line arguments, while kiosk and seed are checked on the
 * spot. The gathered arguments are parsed after the loop, so a bad kiosk or seed is reported
 * before any mistake in them.
 */
#include "platform/web/page_options.h"

#include "common/shown_text.h"

namespace mirte::platform::web {

namespace {

constexpr std::int32_t kDesktop = 2;

// Plain decimal digits of a value from `min` to `max`.
std::optional<std::int32_t> digits_in(const std::string& text, std::int64_t min, std::int64_t max) {
  // Ten characters are enough for INT32_MAX, 2147483647, and even 9999999999 fits in 64 bits, so
  // the sum below cannot overflow before the range check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string not_value(const std::string& value) {
  return ", not '" + shown_text(value, kQuotedValueCharacters) + "'";
}

}  // namespace

std::optional<PageOptions> page_options(const std::vector<std::pair<std::string, std::string>>& parameters,
                                        std::string& error) {
  PageOptions options;
  // The saver's own options go through the command line's checks, as "--name value".
  std::vector<std::string> arguments{"mirte"};
  for (const auto& [name, value] : parameters) {
    if (name == "speed" || name == "count" || name == "background" || name == "scale") {
      arguments.push_back("--" + name);
      arguments.push_back(value);
    } else if (name == "kiosk") {
      if (value != "0" && value != "1") {
        error = "mirte: kiosk takes 0 or 1" + not_value(value);
        return std::nullopt;
      }
      options.kiosk = value == "1";
    } else if (name == "seed") {
      // A bad seed ends the call at once, even if a good one follows; an empty value counts as
      // bad.
      options.seed = digits_in(value, 0, INT32_MAX);
      if (!options.seed) {
        error = "mirte: seed takes a whole number 0 to " + std::to_string(INT32_MAX) + not_value(value);
        return std::nullopt;
      }
    }
  }
  options.request = app::parse_request(arguments);
  if (!options.request.mistake.empty()) {
    error = options.request.mistake;
    return std::nullopt;
  }
  options.scale = options.request.scale;
  // The parser may accept the desktop background, so it is refused here, once the request is known
  // to hold no mistake.
  if (options.request.options && options.request.options->background == kDesktop) {
    error = "mirte: a web page cannot show the desktop: background takes star or black here";
    return std::nullopt;
  }
  return options;
}

}  // namespace mirte::platform::web
