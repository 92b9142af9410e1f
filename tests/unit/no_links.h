#pragma once

// Link operations that all fail: for tests whose dialog never follows its link.
#include "settings/link_label.h"

namespace mirte::testing {

class NoLinks final : public settings::LinkOperations {
 public:
  std::intptr_t shell_open(std::string_view, int) override { return 0; }
  long open_key(settings::RegistryRoot, std::string_view, settings::RegistryKey&) override { return 2; }
  long query_default_value(settings::RegistryKey, char*, std::int32_t&) override { return 2; }
  void close_key(settings::RegistryKey) override {}
  void launch(std::string_view, int) override {}
};

}  // namespace mirte::testing
