/*
 * Finds the settings dialog's window from outside its process and works it through window
 * messages. The constructor waits until the dialog is visible and its label filled, so that later
 * reads and clicks meet a finished dialog; expect_ok_refused then takes such a dialog through a
 * failed OK to its end.
 */
#include "dialog.h"

#include "settings/dialog_layout.h"

namespace mirte::win32_driver {

// Ids follow the table's order, so index 3 is id 103.
int control_id(Driver& driver, std::string_view name) {
  const auto& controls = mirte::settings::kSettingsDialog.controls;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].name == name) return 100 + static_cast<int>(i);
  driver.fail("no control named " + std::string(name));
}

Dialog::Dialog(Driver& driver, const std::wstring& arguments) : driver(driver), process(driver, arguments) {
  if (!wait_until(
          [&] { return (window = FindWindowA("TSCRSETF", nullptr)) != nullptr && IsWindowVisible(window); }))
    driver.fail("no settings dialog appeared");
  // count_label is filled when the dialog first becomes active.
  wait_until([&] { return !count_label().empty(); });
}

// The radio items have ids 200 to 202.
int Dialog::checked() const {
  for (int i = 0; i < 3; ++i)
    if (SendMessageW(GetDlgItem(window, 200 + i), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
  return -1;
}

void expect_ok_refused(Dialog& d, const std::string& count, const std::string& what) {
  Driver& driver = d.driver;
  // Posted, since a sent click would not return while the modal error box is open.
  PostMessageW(GetDlgItem(d.window, IDOK), BM_CLICK, 0, 0);
  HWND box = nullptr;
  // Also stops waiting when the process ends, which leaves box null and fails the case.
  if (!wait_until(
          [&] { return (box = FindWindowW(L"#32770", L"mirte")) != nullptr || !d.process.running(); }) ||
      !box)
    driver.fail(what + ": OK showed no error box");
  char utf8[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, box_text(box).c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  driver.expect_equal(utf8, "MIRTE03.INI に書き込めません", what + ": the error box's text");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  driver.expect(wait_until([&] { return !IsWindow(box); }), what + ": the error box closes");
  driver.expect(IsWindow(d.window) && d.process.running(), what + ": the dialog stays open");
  driver.expect_equal(d.count_label(), count, what + ": the dialog keeps the user's values");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  driver.expect(d.process.exit_code("close") == 0, what + ": closing ends the dialog with 0");
}

}  // namespace mirte::win32_driver
