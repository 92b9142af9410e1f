#pragma once

#include <string>
#include <string_view>

#include "settings/ini_file_store.h"

namespace mirte::web {

// The settings file of a page: the browser's storage of the page's origin, whose item named as the file
// ("MIRTE03.INI") holds the file's text. A browser that refuses the storage (it is off, or full) is a file
// that cannot be read or written.
class StorageFile final : public settings::FileAccess {
 public:
  ReadStatus read_all(std::string& into) override;
  bool replace_all(std::string_view bytes) override;
};

}  // namespace mirte::web
