// Drives the real mirte.scr through real Win32 calls, the way the system's screen-saver host and a
// user would: starts it with CreateProcess, finds its windows by class, sends and posts messages,
// reads its pixels back from the screen. One case per run: driver.exe <mirte.scr> <case>.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "pictures.h"

namespace {

namespace gfx = mirte::gfx;

constexpr DWORD kPatienceMs = 15000;  // Wine can be slow to start a process on a loaded machine
std::wstring g_scr;

[[noreturn]] void fail(const std::string& why) {
  std::printf("FAIL: %s\n", why.c_str());
  std::fflush(stdout);
  ExitProcess(1);
}

void expect(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

// Handles the driver's own messages (its host window) while it waits.
void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Waits until `done` holds, pumping messages; false when `ms` pass first.
bool wait_until(const std::function<bool()>& done, DWORD ms = kPatienceMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

struct Process {
  PROCESS_INFORMATION info{};
  ~Process() {
    if (info.hProcess) {
      if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
  bool running() const { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code once it has ended; fails the case when it does not end in time.
  DWORD exit_code(const char* what) {
    if (!wait_until([&] { return !running(); })) fail(std::string(what) + ": the process did not end");
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

// Starts mirte.scr with `arguments`, as the host does: "<path>" /s.
void start(Process& process, const std::wstring& arguments) {
  std::wstring line = L"\"" + g_scr + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(g_scr.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process.info)) {
    fail("CreateProcess failed: " + std::to_string(GetLastError()));
  }
}

HWND saver_window() {
  return FindWindowA("TSCRForm", nullptr);
}

HWND wait_for_saver(Process& process) {
  HWND window = nullptr;
  if (!wait_until([&] { return (window = saver_window()) != nullptr || !process.running(); }) || !window) {
    fail("no TSCRForm window appeared");
  }
  // The window exists before its first frame: wait until it is shown.
  if (!wait_until([&] { return IsWindowVisible(window) != 0; })) fail("the TSCRForm window was never shown");
  return window;
}

// The screen's pixels in `r` (screen coordinates), as 0x00RRGGBB.
gfx::Bitmap screen_pixels(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  gfx::Bitmap out(w, h);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = static_cast<const gfx::Pixel*>(bits)[y * w + x] & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out;
}

int count_not_black(const gfx::Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) n += b.at(x, y) != 0;
  return n;
}

RECT virtual_screen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// A borderless host window of the driver's own, like the host's preview pane.
HWND make_host(int width, int height) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"DriverHost";
  RegisterClassW(&window_class);
  HWND host = CreateWindowExW(WS_EX_TOPMOST, L"DriverHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40,
                              30, width, height, nullptr, nullptr, window_class.hInstance, nullptr);
  if (!host) fail("cannot create the host window");
  pump();
  return host;
}

std::wstring decimal(HWND window) {
  return std::to_wstring(static_cast<long long>(reinterpret_cast<std::intptr_t>(window)));
}

// The text of a message box's message (its static control with the id 0xFFFF).
std::wstring box_text(HWND box) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

// --- Cases ---

void password() {
  Process p;
  start(p, L"/a");
  bool window_seen = false;
  wait_until([&] {
    window_seen = window_seen || saver_window() || FindWindowA("TPrev", nullptr);
    return !p.running();
  });
  expect(p.exit_code("/a") == 0, "/a exits with 0");
  expect(!window_seen, "/a shows no window");
}

void saver_window_and_keys() {
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  RECT r{};
  GetWindowRect(window, &r);
  const RECT screen = virtual_screen();
  expect(EqualRect(&r, &screen), "the saver covers the virtual screen");
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE), ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  expect((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME)), "the saver is a bare popup");
  expect(ex & WS_EX_TOPMOST, "the saver stays on top");
  for (WPARAM low : {0, 1, 15}) {
    const LRESULT result = SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE + low, 0);
    expect(result == 0, "SC_SCREENSAVE is answered 0");
  }
  expect(IsWindow(window) && p.running(), "SC_SCREENSAVE leaves the saver running");
  PostMessageW(window, WM_KEYDOWN, 'A', 0);
  expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  expect(!IsWindow(window), "the saver's window is gone");
}

void saver_click() {
  Process p;
  start(p, L"-s");
  HWND window = wait_for_saver(p);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  expect(p.exit_code("click") == 0, "a click ends the saver with 0");
}

// Paints stay the saver's: the tick presents its frames, so the star sky shows within a few frames.
void saver_draws_stars() {
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  RECT r{};
  GetWindowRect(window, &r);
  expect(wait_until([&] { return count_not_black(screen_pixels(r)) > 0; }), "the saver draws its frames");
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  expect(p.exit_code("key") == 0, "a key ends the saver with 0");
}

void refusals_while_saver_runs() {
  Process saver;
  start(saver, L"/s");
  HWND window = wait_for_saver(saver);
  HWND host = make_host(200, 150);
  for (const wchar_t* arguments : {L"/c", L"/p", L"/a", L"/s"}) {
    Process other;
    start(other, std::wstring(arguments) + (arguments[1] == L'p' ? L" " + decimal(host) : L""));
    expect(other.exit_code("refused start") == 0, "a start while the saver runs exits with 0");
    expect(!FindWindowExA(host, nullptr, "TPrev", nullptr), "no preview appears while the saver runs");
  }
  expect(saver.running(), "the running saver is left alone");
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  expect(saver.exit_code("key") == 0, "a key ends the saver with 0");
}

void preview_in_host() {
  HWND host = make_host(200, 150);
  Process p;
  start(p, L"/p " + decimal(host));
  HWND preview = nullptr;
  if (!wait_until([&] { return (preview = FindWindowExA(host, nullptr, "TPrev", nullptr)) != nullptr; }))
    fail("no TPrev child in the host");
  expect(GetParent(preview) == host, "the preview is the host's child");
  const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
  expect((style & WS_CHILD) && !(style & WS_POPUP), "WS_CHILD set, WS_POPUP cleared");
  RECT r{};
  RECT host_rect{};
  GetWindowRect(host, &host_rect);
  expect(wait_until([&] {
           GetWindowRect(preview, &r);
           return EqualRect(&r, &host_rect) != 0;
         }),
         "the preview sits at (0, 0) with the host's 200 x 150");

  // The picture centred: (100 - 32, 75 - 32), everything else black.
  const gfx::Bitmap picture = mirte::resources::preview_picture();
  gfx::Bitmap expected(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const int px = x - 68, py = y - 43;
      expected.at(x, y) = picture.contains(px, py) ? picture.at(px, py) : 0;
    }
  gfx::Bitmap shown;
  if (!wait_until([&] { return (shown = screen_pixels(host_rect)) == expected; })) {
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) wrong += shown.at(x, y) != expected.at(x, y);
    fail("the preview's pixels differ from the centred picture in " + std::to_string(wrong) + " pixels");
  }
  // The preview ends with its host's window.
  DestroyWindow(host);
  expect(p.exit_code("host destroyed") == 0, "the preview ends with 0 when its host goes");
}

void bad_handles() {
  struct Row {
    std::wstring arguments;
    std::wstring expected_text;
  };
  // A handle that names no window: well above anything Wine hands out for this test's few windows.
  HWND dead = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x7ABCDE));
  expect(!IsWindow(dead), "the dead handle names no window");
  const std::vector<Row> rows = {
      {L"/p:123", L"'' は整数ではありません."},
      {L"/p zz", L"'zz' は整数ではありません."},
      {L"/p " + decimal(dead), L"Win32 エラー。コード : 1400.\n"},
  };
  for (const Row& row : rows) {
    Process p;
    start(p, row.arguments);
    HWND box = nullptr;
    if (!wait_until([&] { return (box = FindWindowW(L"#32770", L"アプリケーション エラー")) != nullptr; }))
      fail("no error box for a bad preview handle");
    const std::wstring text = box_text(box);
    if (text.find(row.expected_text) == std::wstring::npos) {
      char utf8[2048] = {};
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
      fail(std::string("the box says: ") + utf8);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect(p.exit_code("error box") == 1, "the last-chance box ends the program with 1");
  }
}

// Writes the settings file `path` (UTF-16 path) with the text `ini`; empty text deletes it.
void put_file(const std::wstring& path, const std::string& ini) {
  DeleteFileW(path.c_str());
  if (ini.empty()) return;
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
  CloseHandle(f);
}

std::wstring user_settings_file() {
  wchar_t folder[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
  return std::wstring(folder) + L"\\mirte\\MIRTE03.INI";
}

std::wstring windows_settings_file() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\MIRTE03.INI";
}

// Whether the frame shown is one chick on black: every lit pixel lies within one sprite's 32 x 32.
bool one_chick_on_black(const gfx::Bitmap& b) {
  int left = b.width(), top = b.height(), right = -1, bottom = -1;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.at(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right >= 0 && right - left < 32 && bottom - top < 32;
}

// One chick on black (BkGround=1, Number=1) tells which file was read: without it the star sky or
// twenty chicks show.
void settings_read() {
  struct Row {
    const char* name;
    std::string user, windows;
    bool black;
  };
  const std::string black = "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=1\r\n";
  const std::string stars = "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=0\r\n";
  const std::vector<Row> rows = {
      {"user file", black, "", true},
      {"old file in the Windows folder", "", black, true},
      {"the user file wins over the old one", stars, black, false},
      {"no file: the saver's defaults", "", "", false},
  };
  for (const Row& row : rows) {
    put_file(user_settings_file(), row.user);
    put_file(windows_settings_file(), row.windows);
    Process p;
    start(p, L"/s");
    HWND window = wait_for_saver(p);
    RECT r{};
    GetWindowRect(window, &r);
    gfx::Bitmap shown;
    // The first frame shown has the chick in it.
    if (!wait_until([&] { return count_not_black(shown = screen_pixels(r)) > 0; }))
      fail(std::string(row.name) + ": no frame was shown");
    PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    expect(p.exit_code("key") == 0, "a key ends the saver with 0");
    expect(one_chick_on_black(shown) == row.black,
           std::string(row.name) + (row.black ? ": one chick on black expected" : ": the stars expected"));
  }
  put_file(user_settings_file(), "");
  put_file(windows_settings_file(), "");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: driver <mirte.scr> <case>\n");
    return 2;
  }
  g_scr = argv[1];
  const std::map<std::wstring, void (*)()> cases = {
      {L"password", password},
      {L"saver_window_and_keys", saver_window_and_keys},
      {L"saver_click", saver_click},
      {L"saver_draws_stars", saver_draws_stars},
      {L"refusals_while_saver_runs", refusals_while_saver_runs},
      {L"preview_in_host", preview_in_host},
      {L"bad_handles", bad_handles},
      {L"settings_read", settings_read},
  };
  const auto found = cases.find(argv[2]);
  if (found == cases.end()) {
    std::printf("no such case\n");
    return 2;
  }
  found->second();
  std::printf("ok\n");
  return 0;
}
