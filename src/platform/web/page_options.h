#pragma once

// The page's settings, from its address: ?speed=170&count=15&background=star|black&scale=auto|1..8
// &kiosk=0|1&seed=N. Speed, count, background and scale make the saver's command line, checked as any
// is, with its messages; the others are the page's own.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/request.h"

namespace mirte::platform::web {

struct PageOptions {
  app::Request request;  // the saver with the address's speed, count, background and scale, as a command line
  std::int32_t scale = 0;  // 0: from the device pixel ratio
  bool kiosk = false;      // runs at once, and input ends nothing
  std::optional<std::int32_t> seed;  // fixed random numbers (tests); none: from the clock
};

// The address's parameters in order, as name and value (already decoded). Names the page does not know
// are left alone: a shared link may carry others. The last of a name wins. A bad value fills `error`
// with one line and returns nothing.
std::optional<PageOptions> page_options(const std::vector<std::pair<std::string, std::string>>& parameters,
                                        std::string& error);

}  // namespace mirte::platform::web
