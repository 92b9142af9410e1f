/*
 * Turns the query of the page's address into checked options or one error line. The query is split
 * into parameters first and each is decoded second; the loop then takes them in order, a later one
 * overwriting an earlier one of its name. The first bad value ends the parse, even when a good one
 * of that name follows.
 */
#include "programs/web_page_options.h"

#include <utility>
#include <vector>

#include "app/saver_options.h"
#include "common/int_text.h"

namespace mirte::web {

namespace {

// The background value, as option_value returns it, that is refused below.
constexpr std::int32_t kDesktop = 2;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes %XX stands for; a "%" without two hexadecimal digits after it is itself.
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // %2B gives 2 * 16 + 11 = 43, a "+". Decoded bytes are not looked at again, so %2541 ends as
    // %41.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// The query's parameters in order, as name and value (none without "=").
std::vector<std::pair<std::string, std::optional<std::string>>> parameters(std::string_view query) {
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view part = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (part.empty()) continue;
    // Only the first "=" divides: a=b=c has the value b=c. Since decoding comes after the
    // splitting, %26 and %3D can put "&" and "=" inside a name or value.
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      out.emplace_back(percent_decoded(part), std::nullopt);
    } else {
      out.emplace_back(percent_decoded(part.substr(0, equals)), percent_decoded(part.substr(equals + 1)));
    }
  }
  return out;
}

}  // namespace

std::optional<PageOptions> page_options(std::string_view query, std::string& error) {
  PageOptions options;
  for (const auto& [name, value] : parameters(query)) {
    if (name == "speed" || name == "count" || name == "background" || name == "scale") {
      std::string takes;
      const std::optional<std::int32_t> given = app::option_value(name, value, takes);
      if (!given) {
        error = "mirte: " + name + " " + takes;
        return std::nullopt;
      }
      if (name == "background" && *given == kDesktop) {
        error = "mirte: a web page cannot show the desktop: background takes star or black here";
        return std::nullopt;
      }
      if (name == "scale") {
        options.scale = *given;
      } else {
        (name == "speed"   ? options.settings.speed
         : name == "count" ? options.settings.count
                           : options.settings.background) = given;
      }
    } else if (name == "kiosk") {
      // A bare "kiosk" has no value, which differs from both strings, so it is refused as well.
      if (value != "0" && value != "1") {
        error = "mirte: kiosk takes 0 or 1" + app::value_given(value);
        return std::nullopt;
      }
      options.kiosk = value == "1";
    } else if (name == "seed") {
      // What mirte-render takes for its seed.
      options.seed = value ? parse_int32(*value) : std::nullopt;
      // A bare "seed" and a text that is no number both end here, so an empty seed in the result
      // means the address named none.
      if (!options.seed) {
        error = "mirte: seed takes a whole number, -2147483648 to 2147483647" + app::value_given(value);
        return std::nullopt;
      }
    }
  }
  return options;
}

}  // namespace mirte::web
