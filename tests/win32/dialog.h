// The settings dialog as the cases drive it: opened with /c, its controls found by their names in the
// dialog's layout table.
#pragma once

#include <string>
#include <string_view>

#include "driver.h"

namespace mirte::win32_driver {

// The id the dialog gives the layout's control of that name (the table's index plus 100).
int control_id(Driver& driver, std::string_view name);

// A running dialog, shown and active (its count_label filled).
struct Dialog {
  Dialog(Driver& driver, const std::wstring& arguments = L"/c");

  HWND item(std::string_view name) const { return GetDlgItem(window, control_id(driver, name)); }
  int position(std::string_view name) const {
    return static_cast<int>(SendMessageW(item(name), SBM_GETPOS, 0, 0));
  }
  std::string count_label() const { return text_of(item("count_label")); }
  // The checked item of background_group, -1 for none.
  int checked() const;

  Driver& driver;
  Process process;
  HWND window = nullptr;
};

// Presses OK in a dialog whose write must fail: the error box with the write error, which closes, and
// the dialog stays open with the user's values (count_label `count`); then closes the dialog.
void expect_ok_refused(Dialog& d, const std::string& count, const std::string& what);

}  // namespace mirte::win32_driver
