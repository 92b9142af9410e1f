#pragma once

// The page's settings, from its address: ?speed=170&count=15&background=star|black&scale=auto|1..8
// &kiosk=0|1&seed=N. Speed, count, background and scale are checked as the command line checks its
// options of those names; the others are the page's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/override_store.h"

namespace mirte::web {

struct PageOptions {
  settings::SettingsOverride settings;  // the address's speed, count and background, for one run
  std::int32_t scale = 0;               // 0: from the device pixel ratio
  bool kiosk = false;                   // runs at once, and input ends nothing
  std::optional<std::int32_t> seed;     // fixed random numbers (tests); none: from the clock
};

// The options of the address's query (what follows its "?", as the address holds it). Its parameters are
// name=value, apart at "&", each byte %XX in either written as that byte and every other byte as itself
// ("+" too): a value is checked exactly as it was given. Names the page does not know are left alone (a
// shared link may carry others); the last of a name wins; a name without "=" has no value. A bad value
// fills `error` with one line, in the page's terms ("count", not "--count"), and returns nothing.
std::optional<PageOptions> page_options(std::string_view query, std::string& error);

}  // namespace mirte::web
