// The settings dialog: what it shows for a file and what OK writes back, its controls, a write that
// cannot be made (a folder in the file's place, a read-only file, a full disk), its link and its
// first focus.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dialog.h"
#include "driver.h"
#include "settings/dialog_layout.h"
#include "settings_files.h"

namespace mirte::win32_driver {

namespace {

// What the dialog shows for a settings file, and what OK writes back: the file in its own form (its
// encoding and line ends, every other byte kept), CRLF lines in a new one.
void dialog_open_and_ok(Driver& driver) {
  struct Row {
    const char* name;
    std::string file;
    int speed, number, checked;
    std::string count_label, written;
  };
  const std::vector<Row> rows = {
      {"clamped", "[MIRTE03]\r\nSpeed=20\r\nNumber=80\r\nBkGround=-3\r\n", 50, 50, -1, "50",
       "[MIRTE03]\r\nSpeed=50\r\nNumber=50\r\nBkGround=-1\r\n"},
      {"no file", "", 170, 15, 0, "15", "[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n"},
      {"other sections and keys",
       "; mine\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nnumber=80\r\nExtra=yes\r\n\r\n[Last]\r\nx=1\r\n",
       170, 50, 0, "50",
       "; mine\r\n[Other]\r\nSpeed=1\r\n\r\n"
       "[MIRTE03]\r\nnumber=50\r\nExtra=yes\r\nSpeed=170\r\nBkGround=0\r\n\r\n[Last]\r\nx=1\r\n"},
      {"no section yet", "; mine\r\n", 170, 15, 0, "15",
       "; mine\r\n[MIRTE03]\r\nSpeed=170\r\nNumber=15\r\nBkGround=0\r\n"},
      {"no line end after the last line", "[MIRTE03]\r\nSpeed=100", 100, 15, 0, "15",
       "[MIRTE03]\r\nSpeed=100\r\nNumber=15\r\nBkGround=0\r\n"},
      {"UTF-8 after its mark", "\xEF\xBB\xBF; \xC3\xA9\r\n[MIRTE03]\r\nBkGround=2\r\n", 170, 15, 2, "15",
       "\xEF\xBB\xBF; \xC3\xA9\r\n[MIRTE03]\r\nBkGround=2\r\nSpeed=170\r\nNumber=15\r\n"},
      {"UTF-16LE after its mark", "\xFF\xFE" + utf16_bytes("[MIRTE03]\r\nSpeed=100\r\n"), 100, 15, 0, "15",
       "\xFF\xFE" + utf16_bytes("[MIRTE03]\r\nSpeed=100\r\nNumber=15\r\nBkGround=0\r\n")},
      {"UTF-16BE after its mark", "\xFE\xFF" + utf16_bytes("[MIRTE03]\r\nSpeed=100\r\n", true), 100, 15, 0,
       "15", "\xFE\xFF" + utf16_bytes("[MIRTE03]\r\nSpeed=100\r\nNumber=15\r\nBkGround=0\r\n", true)},
  };
  for (const Row& row : rows) {
    put_file(driver, user_settings_file(), row.file);
    put_file(driver, windows_settings_file(), "");
    Dialog d(driver, L"/c:123");
    driver.expect_equal(std::to_string(d.position("speed_bar")), std::to_string(row.speed),
                        std::string(row.name) + ": speed_bar");
    driver.expect_equal(std::to_string(d.position("count_bar")), std::to_string(row.number),
                        std::string(row.name) + ": count_bar");
    driver.expect_equal(std::to_string(d.checked()), std::to_string(row.checked),
                        std::string(row.name) + ": background_group");
    driver.expect_equal(d.count_label(), row.count_label, std::string(row.name) + ": count_label");
    SendMessageW(GetDlgItem(d.window, IDOK), BM_CLICK, 0, 0);
    driver.expect(d.process.exit_code("OK") == 0, "OK ends the dialog with 0");
    expect_file(driver, user_settings_file(), row.written, std::string(row.name) + ": the file OK wrote");
  }
  put_file(driver, user_settings_file(), "");
}

// Moving count_bar by its scroll messages updates count_label; closing writes nothing.
void dialog_scroll_and_close(Driver& driver) {
  const std::string file = "; mine\r\n[MIRTE03]\r\nSpeed=100\r\nNumber=10\r\nBkGround=2\r\n";
  put_file(driver, user_settings_file(), file);
  Dialog d(driver);
  driver.expect_equal(d.count_label(), "10", "count_label at first");
  struct Step {
    WPARAM request;
    std::string label;
  };
  for (const Step& step : std::vector<Step>{{SB_LINERIGHT, "11"},
                                            {SB_PAGERIGHT, "12"},
                                            {SB_RIGHT, "50"},
                                            {SB_LINERIGHT, "50"},
                                            {SB_PAGELEFT, "49"},
                                            {SB_LEFT, "1"}}) {
    SendMessageW(d.window, WM_HSCROLL, step.request, reinterpret_cast<LPARAM>(d.item("count_bar")));
    driver.expect_equal(d.count_label(), step.label, "count_label after a scroll request");
    driver.expect(d.position("count_bar") == std::stoi(step.label), "count_bar follows its model");
  }
  SendMessageW(GetDlgItem(d.window, 202), BM_CLICK, 0, 0);
  driver.expect(d.checked() == 2, "a click selects the item");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  driver.expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
  driver.expect_equal(read_file(user_settings_file()), file, "closing leaves the file as it was");
  put_file(driver, user_settings_file(), "");
}

// The names in a folder, sorted ("." and ".." left out).
std::vector<std::wstring> folder_names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::wstring>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + std::string(name.begin(), name.end());
  return text;
}

// A settings file that cannot be written: a folder stands where it would be, or the file is read-only,
// which refuses an administrator too (the tests may run as root, whom Wine lets write it). The error
// box, the dialog stays with the user's values, and the file is as it was, byte for byte, with nothing
// left beside it.
void dialog_write_refused(Driver& driver) {
  struct Row {
    const char* name;
    std::string file;  // empty: a folder in its place
  };
  const std::vector<Row> rows = {
      {"a folder in the file's place", ""},
      {"a read-only file", "; mine\r\n[MIRTE03]\r\nSpeed=120\r\nNumber=3\r\n"},
  };
  const std::wstring path = user_settings_file();
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  for (const Row& row : rows) {
    const std::string name = row.name;
    put_file(driver, path, row.file);
    if (row.file.empty()) {
      CreateDirectoryW(folder.c_str(), nullptr);
      CreateDirectoryW(path.c_str(), nullptr);
    } else {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    Dialog d(driver);
    SendMessageW(d.window, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(d.item("count_bar")));
    expect_ok_refused(d, "50", name);
    driver.expect_equal(joined(folder_names(folder)), "MIRTE03.INI", name + ": the settings folder holds");
    if (row.file.empty()) {
      driver.expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
                    name + ": the folder is left alone");
      RemoveDirectoryW(path.c_str());
    } else {
      expect_file(driver, path, row.file, name + ": the file after OK");
      driver.expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY,
                    name + ": the file is still read-only");
    }
    put_file(driver, path, "");
  }
}

// The exit code of a case that cannot run here (CTest counts it as skipped).
constexpr int kSkipped = 77;

// The user's folders as the shell keeps them (HKCU\...\User Shell Folders): the program's settings
// file lives in the one named AppData.
constexpr wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::optional<std::wstring> user_shell_folder(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kUserShellFolders, name, RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                   value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void set_user_shell_folder(Driver& driver, const wchar_t* name, const std::optional<std::wstring>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    driver.fail("cannot open the user's shell folders");
  const LSTATUS status =
      value ? RegSetValueExW(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                             static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)))
            : RegDeleteValueW(key, name);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !value))
    driver.fail("cannot set a shell folder");
}

// Writes `path` until the disk has no room left for a byte.
void fill_disk(Driver& driver, const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE)
    driver.fail("cannot make the filler file: error " + std::to_string(GetLastError()));
  const std::string block(4096, 'f');
  DWORD written = 0;
  while (WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written > 0) {
  }
  while (WriteFile(f, block.data(), 1, &written, nullptr) && written > 0) {
  }
  CloseHandle(f);
}

// A full disk (a small file system of its own, which desktop.sh mounts when run as root, made the
// user's AppData folder for the case): OK shows the write error and the dialog stays, the file is as
// it was, byte for byte, and nothing of the write is left beside it. The first file grows past the
// page it fills, so a rewrite in place would need room the disk does not have.
void dialog_write_full_disk(Driver& driver) {
  wchar_t disk_unix[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"MIRTE_SMALL_DISK", disk_unix, MAX_PATH)) {
    std::printf("SKIP: no small file system to fill (desktop.sh mounts one when it runs as root)\n");
    ExitProcess(kSkipped);
  }
  const std::wstring disk = windows_path(disk_unix);
  const std::wstring folder = disk + L"\\mirte", path = folder + L"\\MIRTE03.INI",
                     filler = disk + L"\\filler";
  const std::optional<std::wstring> appdata_before = user_shell_folder(L"AppData");
  driver.set_restore([&driver, appdata_before, filler, path] {
    set_user_shell_folder(driver, L"AppData", appdata_before);
    DeleteFileW(filler.c_str());
    put_file(driver, path, "");
  });
  set_user_shell_folder(driver, L"AppData", disk);
  // 4090 bytes, a page of the disk less 6: OK adds two keys.
  const std::string section = "[MIRTE03]\r\nSpeed=120\r\nlast=this line and this one too\r\n";
  const std::string near_a_page = "; " + std::string(4090 - section.size() - 4, 'x') + "\r\n" + section;
  struct Row {
    const char* name;
    std::string file;  // empty: none yet
  };
  const std::vector<Row> rows = {
      {"a file that grows past its page", near_a_page},
      {"no file yet", ""},
  };
  for (const Row& row : rows) {
    const std::string name = row.name;
    put_file(driver, path, row.file);
    CreateDirectoryW(folder.c_str(), nullptr);
    fill_disk(driver, filler);
    Dialog d(driver);
    SendMessageW(d.window, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(d.item("count_bar")));
    expect_ok_refused(d, "50", name);
    expect_file(driver, path, row.file.empty() ? "<missing>" : row.file, name + ": the file after OK");
    driver.expect_equal(joined(folder_names(folder)), row.file.empty() ? "" : "MIRTE03.INI",
                        name + ": the settings folder holds");
    DeleteFileW(filler.c_str());
  }
  driver.restore();
  driver.expect(user_shell_folder(L"AppData") == appdata_before, "AppData is as it was");
}

void set_default_value(const std::wstring& key, const std::wstring& value) {
  HKEY opened = nullptr;
  RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
  RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

// The link's click when the shell cannot open the address: the ".htm" handler's command gets the
// quoted placeholder (with the space before it) taken out and the address appended. The handler is
// the driver itself, run as `driver.exe record FILE ...` (driver.cpp).
void dialog_link_click(Driver& driver) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring out = std::wstring(temp) + L"mirte_link.txt";
  DeleteFileW(out.c_str());
  // The shell's own route for web addresses leads nowhere, so the ".htm" route is taken.
  set_default_value(L"http\\shell\\open\\command", L"C:\\nowhere\\none.exe \"%1\"");
  set_default_value(L".htm", L"mirtetest.htm");
  set_default_value(L"mirtetest.htm\\shell\\open\\command",
                    L"\"" + std::wstring(self) + L"\" record " + out + L" \"%1\"");
  Dialog d(driver);
  HWND link = d.item("link_label");
  driver.expect_equal(
      text_of(link),
      std::string(mirte::settings::kSettingsDialog
                      .controls[static_cast<std::size_t>(control_id(driver, "link_label") - 100)]
                      .caption),
      "the link's caption");
  RECT r{};
  GetClientRect(link, &r);
  PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  std::string recorded;
  if (!wait_until([&] { return (recorded = read_file(out)) != "<missing>" && !recorded.empty(); }))
    driver.fail("the .htm handler was not started");
  char self_utf8[MAX_PATH * 3] = {}, out_utf8[MAX_PATH * 3] = {};
  WideCharToMultiByte(CP_UTF8, 0, self, -1, self_utf8, sizeof self_utf8, nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, out_utf8, sizeof out_utf8, nullptr, nullptr);
  driver.expect_equal(recorded,
                      "\"" + std::string(self_utf8) + "\" record " + out_utf8 + " http://mirte.invalid/",
                      "the handler's command line");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  driver.expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"mirtetest.htm");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command");
}

// The window that has the keyboard focus in the dialog's thread.
HWND focus_of(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string describe(const Dialog& d, HWND window) {
  if (!window) return "no window";
  if (window == d.window) return "the dialog itself";
  return "control " + std::to_string(GetDlgCtrlID(window)) + " [" + text_of(window) + "]";
}

// The focus starts on the first control in tab order, as a form gives it when it shows, and Tab goes
// on from there to the second.
void dialog_first_focus(Driver& driver) {
  std::vector<const mirte::settings::ControlLayout*> tab_chain;
  for (const auto& control : mirte::settings::kSettingsDialog.controls)
    if (control.tab_order >= 0) tab_chain.push_back(&control);
  std::stable_sort(tab_chain.begin(), tab_chain.end(),
                   [](const auto* a, const auto* b) { return a->tab_order < b->tab_order; });
  driver.expect(tab_chain.size() >= 2, "the layout has two controls in tab order");
  Dialog d(driver);
  // The window of a control in the tab chain: the button is IDOK, a radio group's stop its first item.
  const auto window_of = [&](const mirte::settings::ControlLayout& control) {
    using mirte::settings::ControlKind;
    if (control.kind == ControlKind::button) return GetDlgItem(d.window, IDOK);
    if (control.kind == ControlKind::radio_group) return GetDlgItem(d.window, 200);
    return d.item(control.name);
  };
  const HWND first = window_of(*tab_chain[0]), second = window_of(*tab_chain[1]);
  HWND focus = nullptr;
  if (!wait_until([&] { return (focus = focus_of(d.window)) == first; }))
    driver.fail("the first focus is on " + describe(d, focus) + ", not on " +
                std::string(tab_chain[0]->name));
  PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
  PostMessageW(focus, WM_KEYUP, VK_TAB, 0);
  if (!wait_until([&] { return (focus = focus_of(d.window)) == second; }))
    driver.fail("after Tab the focus is on " + describe(d, focus) + ", not on " +
                std::string(tab_chain[1]->name));
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  driver.expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
}

}  // namespace

std::vector<Case> dialog_cases() {
  return {
      {L"dialog_open_and_ok", dialog_open_and_ok},     {L"dialog_scroll_and_close", dialog_scroll_and_close},
      {L"dialog_write_refused", dialog_write_refused}, {L"dialog_write_full_disk", dialog_write_full_disk},
      {L"dialog_link_click", dialog_link_click},       {L"dialog_first_focus", dialog_first_focus},
  };
}

}  // namespace mirte::win32_driver
