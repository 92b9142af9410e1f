#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/link_label.h"

namespace mirte::web {

// What a page can do with a link: open it in a new tab. It has no handlers' command lines to run.
class PageLinks final : public settings::LinkOperations {
 public:
  bool open_with_desktop(std::string_view address) override;
  std::optional<std::string> handler_command(settings::LinkHandler) override { return std::nullopt; }
  void launch(std::string_view) override {}
};

}  // namespace mirte::web
