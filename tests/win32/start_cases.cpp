// Starts that show nothing, or refuse: the password request, every start while a saver runs, and the
// error boxes for a preview handle that is no window.
#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace mirte::win32_driver {

namespace {

void password(Driver& driver) {
  Process p(driver, L"/a");
  bool window_seen = false;
  wait_until([&] {
    window_seen = window_seen || saver_window() || FindWindowA("TPrev", nullptr);
    return !p.running();
  });
  driver.expect(p.exit_code("/a") == 0, "/a exits with 0");
  driver.expect(!window_seen, "/a shows no window");
}

void refusals_while_saver_runs(Driver& driver) {
  Process saver(driver, L"/s");
  HWND window = wait_for_saver(driver, saver);
  HWND host = make_host(driver, 200, 150);
  // Before anything that could fail: a bad handle would show a box, a bad option value exit with 2.
  const std::vector<std::wstring> refused = {
      L"/c", L"/p " + decimal(host), L"/a", L"/s", L"", L"/p zz", L"--count 80", L"-window-id zz",
  };
  for (const std::wstring& arguments : refused) {
    Process other(driver, arguments);
    std::string shown(arguments.begin(), arguments.end());  // ASCII
    driver.expect(other.exit_code("refused start") == 0, "'" + shown + "' while the saver runs exits with 0");
    driver.expect(!FindWindowExA(host, nullptr, "TPrev", nullptr), "no preview appears while the saver runs");
  }
  driver.expect(saver.running(), "the running saver is left alone");
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  driver.expect(saver.exit_code("key") == 0, "a key ends the saver with 0");
}

void bad_handles(Driver& driver) {
  struct Row {
    std::wstring arguments;
    std::wstring expected_text;
  };
  // A handle that names no window: well above anything Wine hands out for this test's few windows.
  HWND dead = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x7ABCDE));
  driver.expect(!IsWindow(dead), "the dead handle names no window");
  const std::vector<Row> rows = {
      {L"/p:123", L"'' は整数ではありません."},
      {L"/p zz", L"'zz' は整数ではありません."},
      {L"/p " + decimal(dead), L"Win32 エラー。コード : 1400.\n"},
      // A handle of any length is quoted cut to forty characters, the last of them the mark. (Windows
      // itself ends a command line at 32,767 characters; Wine passes the 131,071 of the X11 case.)
      {L"/p " + std::wstring(3000, L'9'), L"\n'" + std::wstring(39, L'9') + L"…' は整数ではありません."},
      {L"/p 0x" + std::wstring(131069, L'f'),
       L"\n'0x" + std::wstring(37, L'f') + L"…' は整数ではありません."},
      // Bidirectional controls and invisible marks show as '?': an override turns no text around.
      {L"/p \u202Etxt.exe\u2066x\u200By\u200Ez\uFEFF", L"'?txt.exe?x?y?z?' は整数ではありません."},
  };
  const RECT screen = virtual_screen();
  for (const Row& row : rows) {
    Process p(driver, row.arguments);
    HWND box = nullptr;
    if (!wait_until([&] { return (box = FindWindowW(L"#32770", L"アプリケーション エラー")) != nullptr; }))
      driver.fail("no error box for a bad preview handle");
    const std::wstring text = box_text(box);
    if (text.find(row.expected_text) == std::wstring::npos) {
      char utf8[2048] = {};
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
      driver.fail(std::string("the box says: ") + utf8);
    }
    RECT r{};
    GetWindowRect(box, &r);
    if (r.left < screen.left || r.top < screen.top || r.right > screen.right || r.bottom > screen.bottom)
      driver.fail("the box (" + std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top) +
                  ") is not within the screen");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    driver.expect(p.exit_code("error box") == 1, "the last-chance box ends the program with 1");
  }
}

}  // namespace

std::vector<Case> start_cases() {
  return {
      {L"password", password},
      {L"refusals_while_saver_runs", refusals_while_saver_runs},
      {L"bad_handles", bad_handles},
  };
}

}  // namespace mirte::win32_driver
