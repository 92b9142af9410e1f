#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace mirte::platform {

// A window's logic as a loop drives it: its events, and the steps it takes on the clock. Whoever owns the
// loop (the runner's, or a host's own frame callback) hands it events and calls tick(); the logic itself
// never waits and never dispatches.
class WindowLogic : public EventSink {
 public:
  // Takes the step due at `now` (milliseconds on the platform's wrapping clock), if one is, and returns
  // when the next one is due: `now` or earlier means at once. Called early, it does nothing and returns the
  // same time. Nothing: no step is due until an event asks for one.
  virtual std::optional<std::uint32_t> tick(std::uint32_t now) = 0;
  // True once the window's life is over: the loop ends.
  virtual bool finished() const = 0;

 protected:
  ~WindowLogic() = default;
};

}  // namespace mirte::platform
