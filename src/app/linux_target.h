#pragma once

// The saver's target from the command line, in the X11 backend's terms (Linux program only).

#include "app/saver_target.h"
#include "platform/x11/x11_platform.h"

namespace mirte::app {

inline x11::DrawTarget draw_target(const SaverTarget& target) {
  switch (target.kind) {
    case SaverTarget::Kind::window:
      return {x11::DrawTarget::Kind::window, static_cast<Window>(target.window)};
    case SaverTarget::Kind::root:
      return {x11::DrawTarget::Kind::root, 0};
    case SaverTarget::Kind::own_window:
      break;
  }
  return {};
}

}  // namespace mirte::app
