#pragma once

// Link operations that all fail: for tests whose dialog never follows its link.
#include "settings/link_label.h"

namespace mirte::testing {

class NoLinks final : public settings::LinkOperations {
 public:
  bool open_with_desktop(std::string_view) override { return false; }
  std::optional<std::string> handler_command(settings::LinkHandler) override { return std::nullopt; }
  void launch(std::string_view) override {}
};

}  // namespace mirte::testing
