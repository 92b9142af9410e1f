// Drives the real mirte.scr through real Win32 calls, the way the system's screen-saver host and a
// user would: starts it with CreateProcess, finds its windows by class, sends and posts messages,
// reads its pixels back from the screen. One case per run: driver.exe <mirte.scr> <case>.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "pictures.h"
#include "settings/dialog_layout.h"

namespace {

namespace gfx = mirte::gfx;

constexpr DWORD kPatienceMs = 15000;  // Wine can be slow to start a process on a loaded machine
std::wstring g_scr;
// What a case changed in the shared prefix and must put back even when it fails.
std::function<void()> g_restore;
// The programs a case started that may still run: a failing case ends them, or a saver left running would
// make every later case's start a refused second instance.
std::vector<HANDLE> g_started;

// Ends `process` if it still runs, and waits for it to go (its windows with it).
void end_process(HANDLE process) {
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process, 99);
    WaitForSingleObject(process, kPatienceMs);
  }
}

void end_started_processes() {
  for (HANDLE process : g_started) end_process(process);
  g_started.clear();
}

// The screen as it was when a case failed, kept as a 32-bit BMP where the desktop script asks
// (MIRTE_FAILURE_SHOT, a Unix path): once the case's programs are ended it would show something else.
void keep_failure_shot();

// The desktop's shown top-level windows, top first (class, title, rectangle, process id): what covered
// the screen when a case failed.
void print_shown_windows() {
  std::printf("shown top-level windows, top first:\n");
  EnumWindows(
      [](HWND window, LPARAM) -> BOOL {
        if (!IsWindowVisible(window)) return TRUE;
        char class_name[128] = {}, title[128] = {};
        GetClassNameA(window, class_name, sizeof class_name);
        GetWindowTextA(window, title, sizeof title);
        RECT r{};
        GetWindowRect(window, &r);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        std::printf("  %s \"%s\" (%ld, %ld) - (%ld, %ld), process %lu\n", class_name, title, r.left, r.top,
                    r.right, r.bottom, static_cast<unsigned long>(process));
        return TRUE;
      },
      0);
  std::fflush(stdout);
}

[[noreturn]] void fail(const std::string& why) {
  std::printf("FAIL: %s\n", why.c_str());
  std::fflush(stdout);
  print_shown_windows();
  keep_failure_shot();
  end_started_processes();
  if (g_restore) {
    // Once only: putting back may fail too.
    const std::function<void()> restore = std::move(g_restore);
    g_restore = nullptr;
    restore();
  }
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
      // A case that ends early leaves no process (and so no window) behind for the next case.
      end_process(info.hProcess);
      std::erase(g_started, info.hProcess);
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
  g_started.push_back(process.info.hProcess);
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

// What a failing case tells of a program's window beside what it waited for: whether the program
// still runs and answers its messages, and where the window is.
std::string window_state(const Process& process, HWND window) {
  std::string said = process.running() ? "the program runs" : "the program has ended";
  if (!IsWindow(window)) return said + ", its window is gone";
  DWORD_PTR answer = 0;
  const bool answers =
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &answer) != 0;
  RECT r{};
  GetWindowRect(window, &r);
  return said + (answers ? ", answers messages" : ", does not answer messages within 2 s") + ", its window " +
         (IsWindowVisible(window) ? "shown" : "hidden") + " at (" + std::to_string(r.left) + ", " +
         std::to_string(r.top) + ") - (" + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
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

// A Unix path as Wine's drive for the root names it.
std::wstring windows_path(std::wstring path) {
  if (path.empty() || path[0] != L'/') return path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

void keep_failure_shot() {
  wchar_t unix_path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"MIRTE_FAILURE_SHOT", unix_path, MAX_PATH)) return;
  const gfx::Bitmap shot = screen_pixels(virtual_screen());
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), shot.width(), -shot.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD pixel_bytes = static_cast<DWORD>(shot.width()) * static_cast<DWORD>(shot.height()) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + pixel_bytes;
  HANDLE out =
      CreateFileW(windows_path(unix_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, &file, sizeof file, &written, nullptr);
  WriteFile(out, &info, sizeof info, &written, nullptr);
  for (int y = 0; y < shot.height(); ++y)
    WriteFile(out, shot.row(y), static_cast<DWORD>(shot.width()) * 4, &written, nullptr);
  CloseHandle(out);
}

// A borderless host window of the driver's own, like the host's preview pane.
HWND make_host(int width, int height) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"DriverHost";
  RegisterClassW(&window_class);
  HWND host = CreateWindowExW(WS_EX_TOPMOST, L"DriverHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              40, 30, width, height, nullptr, nullptr, window_class.hInstance, nullptr);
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

// The saver's window rectangle, which must be the virtual screen's.
RECT expect_covers_screen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const RECT screen = virtual_screen();
  expect(EqualRect(&r, &screen), "the saver covers the virtual screen");
  return r;
}

void saver_window_and_keys() {
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  expect_covers_screen(window);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE), ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  expect((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME)),
         "the saver is a bare popup");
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
  if (!wait_until([&] { return count_not_black(screen_pixels(r)) > 0; }))
    fail("the saver draws its frames: " + window_state(p, window));
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  expect(p.exit_code("key") == 0, "a key ends the saver with 0");
}

void refusals_while_saver_runs() {
  Process saver;
  start(saver, L"/s");
  HWND window = wait_for_saver(saver);
  HWND host = make_host(200, 150);
  // Before anything that could fail: a bad handle would show a box, a bad option value exit with 2.
  const std::vector<std::wstring> refused = {
      L"/c", L"/p " + decimal(host), L"/a", L"/s", L"", L"/p zz", L"--count 80", L"-window-id zz",
  };
  for (const std::wstring& arguments : refused) {
    Process other;
    start(other, arguments);
    std::string shown(arguments.begin(), arguments.end());  // ASCII
    expect(other.exit_code("refused start") == 0, "'" + shown + "' while the saver runs exits with 0");
    expect(!FindWindowExA(host, nullptr, "TPrev", nullptr), "no preview appears while the saver runs");
  }
  expect(saver.running(), "the running saver is left alone");
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  expect(saver.exit_code("key") == 0, "a key ends the saver with 0");
}

// The preview's window in the host, once the program has shown it. The window can be found while the
// program is still inside its creation; a host destroyed then makes that creation fail (error 1400
// and the last-chance box: seen once in 20 runs under load), which is not the case's subject.
HWND wait_for_preview(HWND host) {
  HWND preview = nullptr;
  if (!wait_until([&] { return (preview = FindWindowExA(host, nullptr, "TPrev", nullptr)) != nullptr; }))
    fail("no TPrev child in the host");
  if (!wait_until([&] { return IsWindowVisible(preview) != 0; })) fail("the TPrev child was never shown");
  return preview;
}

// The preview is a child of the host's window, placed at (0, 0) with the host's size, and ends
// when the host's window goes.
void preview_in_host() {
  HWND host = make_host(200, 150);
  Process p;
  start(p, L"/p " + decimal(host));
  HWND preview = wait_for_preview(host);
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
  DestroyWindow(host);
  expect(p.exit_code("host destroyed") == 0, "the preview ends with 0 when its host goes");
}

// The picture centred in the preview's 200 x 150: (100 - 32, 75 - 32), everything else black.
// Wine shows no child window of another process on the screen, so the case lifts the preview out
// of its host to a top-level window of the same size and reads its pixels there.
void preview_pixels() {
  HWND host = make_host(200, 150);
  Process p;
  start(p, L"/p " + decimal(host));
  HWND preview = wait_for_preview(host);
  RECT placed{};
  expect(wait_until([&] {
           GetWindowRect(preview, &placed);
           return placed.right - placed.left == 200 && placed.bottom - placed.top == 150;
         }),
         "the preview takes the host's size");
  const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
  SetWindowLongPtrW(preview, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
  SetParent(preview, nullptr);
  // Left where it is: the program places its window itself, maybe after this.
  SetWindowPos(preview, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);

  const gfx::Bitmap picture = mirte::resources::preview_picture();
  gfx::Bitmap expected(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const int px = x - 68, py = y - 43;
      expected.at(x, y) = picture.contains(px, py) ? picture.at(px, py) : 0;
    }
  gfx::Bitmap shown;
  if (!wait_until([&] {
        RECT now{};
        GetWindowRect(preview, &now);
        return (shown = screen_pixels(now)) == expected;
      })) {
    int wrong = 0, left = 200, top = 150, right = -1, bottom = -1;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (shown.at(x, y) != expected.at(x, y)) {
          if (!wrong++) {
            char first[96];
            std::snprintf(first, sizeof first, "first at (%d, %d): %06X, expected %06X; ", x, y, shown.at(x, y),
                          expected.at(x, y));
            std::printf("%s", first);
          }
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    fail("the preview's pixels differ from the centred picture in " + std::to_string(wrong) + " pixels, within (" +
         std::to_string(left) + ", " + std::to_string(top) + ") - (" + std::to_string(right) + ", " +
         std::to_string(bottom) + ")");
  }
  PostMessageW(preview, WM_CLOSE, 0, 0);
  expect(p.exit_code("close") == 0, "a close request ends the preview with 0");
  DestroyWindow(host);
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
    RECT r{};
    GetWindowRect(box, &r);
    if (r.left < screen.left || r.top < screen.top || r.right > screen.right || r.bottom > screen.bottom)
      fail("the box (" + std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top) +
           ") is not within the screen");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect(p.exit_code("error box") == 1, "the last-chance box ends the program with 1");
  }
}

// Writes the settings file `path` (UTF-16 path) with the text `ini`; empty text deletes it. An empty
// folder in its place (a case that failed before removing its own) goes too.
void put_file(const std::wstring& path, const std::string& ini) {
  RemoveDirectoryW(path.c_str());
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
      GetLastError() != ERROR_PATH_NOT_FOUND)
    fail("cannot delete a settings file: error " + std::to_string(GetLastError()));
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

// The desktop background: the snapshot is taken before the saver shows, so the saver then shows the
// screen as it was, even after what was on it has gone.
void saver_desktop_snapshot() {
  put_file(user_settings_file(), "[MIRTE03]\r\nSpeed=50\r\nNumber=0\r\nBkGround=2\r\n");
  HWND host = make_host(200, 150);
  const RECT screen = virtual_screen();
  gfx::Bitmap before;
  expect(wait_until([&] { return count_not_black(before = screen_pixels(screen)) > 0; }),
         "the driver's window shows before the saver starts");
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  // Gone from the screen; only the saver's snapshot can still show it.
  ShowWindow(host, SW_HIDE);
  gfx::Bitmap shown;
  if (!wait_until([&] { return (shown = screen_pixels(screen)) == before; })) {
    fail("the saver does not show the desktop as it was: " + std::to_string(count_not_black(shown)) +
         " lit pixels, " + std::to_string(count_not_black(before)) + " before");
  }
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  DestroyWindow(host);
  put_file(user_settings_file(), "");
}

// The desktop's DPI, as this Wine keeps it (HKCU\\Control Panel\\Desktop, LogPixels; desktop.sh removes it
// when it starts, for a case that could not put it back). Programs started afterwards see it.
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

std::optional<DWORD> desktop_dpi() {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, &type, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void set_desktop_dpi(std::optional<DWORD> dpi) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    fail("cannot open the desktop's key");
  const LSTATUS status = dpi ? RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*dpi),
                                              sizeof *dpi)
                             : RegDeleteValueW(key, L"LogPixels");
  RegCloseKey(key);
  if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !dpi)) fail("cannot set LogPixels");
}

// The smallest rectangle holding every lit pixel of `b` (empty when none is).
RECT lit_bounds(const gfx::Bitmap& b) {
  RECT r{b.width(), b.height(), 0, 0};
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.at(x, y) != 0) {
        r.left = std::min<LONG>(r.left, x), r.right = std::max<LONG>(r.right, x + 1);
        r.top = std::min<LONG>(r.top, y), r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

// Where a pixel differs from the top-left one of its 2 x 2 block on the even grid, or (-1, -1).
POINT outside_2x2_blocks(const gfx::Bitmap& b) {
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.at(x, y) != b.at(x & ~1, y & ~1)) return {x, y};
  return {-1, -1};
}

// A desktop at 192 DPI (scale 2): one chick on black is drawn 64 pixels a side at most and taller than
// a 32-pixel sprite can be, in whole 2 x 2 blocks, while the saver's window still covers the screen's
// pixels one for one. The driver declares itself aware of DPI, so the rectangles it reads are pixels.
void saver_scaled_dpi() {
  SetProcessDPIAware();
  const std::optional<DWORD> dpi_before = desktop_dpi();
  g_restore = [dpi_before] {
    set_desktop_dpi(dpi_before);
    put_file(user_settings_file(), "");
  };
  set_desktop_dpi(192);
  put_file(user_settings_file(), "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=1\r\n");
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  const RECT r = expect_covers_screen(window);
  gfx::Bitmap shown;
  RECT chick{};
  // A frame caught while the window is still black, or the first frame drawn, is passed over.
  const bool seen = wait_until([&] {
    shown = screen_pixels(r);
    chick = lit_bounds(shown);
    return chick.right > chick.left && chick.bottom > chick.top;
  });
  if (!seen) fail("no chick was shown: " + window_state(p, window));
  const int width = chick.right - chick.left, height = chick.bottom - chick.top;
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " at (" +
                           std::to_string(chick.left) + ", " + std::to_string(chick.top) + ")";
  expect(width <= 64 && height <= 64 && std::max(width, height) > 40, "a chick of scale 2 expected, lit " + size);
  const POINT odd = outside_2x2_blocks(shown);
  expect(odd.x < 0, "a pixel outside the 2 x 2 blocks at (" + std::to_string(odd.x) + ", " +
                        std::to_string(odd.y) + "); the chick: " + size);
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  g_restore();
  g_restore = nullptr;
  expect(desktop_dpi() == dpi_before, "LogPixels is as it was");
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
// Runs the saver, keeps its first frame with anything drawn, and ends it with a key.
gfx::Bitmap first_saver_frame(const std::string& what) {
  Process p;
  start(p, L"/s");
  HWND window = wait_for_saver(p);
  RECT r{};
  GetWindowRect(window, &r);
  gfx::Bitmap shown;
  if (!wait_until([&] { return count_not_black(shown = screen_pixels(r)) > 0; }))
    fail(what + ": no frame was shown: " + window_state(p, window));
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  expect(p.exit_code("key") == 0, what + ": a key ends the saver with 0");
  return shown;
}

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
    // The first frame shown has the chick in it.
    const gfx::Bitmap shown = first_saver_frame(row.name);
    expect(one_chick_on_black(shown) == row.black,
           std::string(row.name) + (row.black ? ": one chick on black expected" : ": the stars expected"));
  }
  put_file(user_settings_file(), "");
  put_file(windows_settings_file(), "");
}

// --- The settings dialog ---

// The id the dialog gives the layout's control of that name (the table's index plus 100).
int control_id(std::string_view name) {
  const auto& controls = mirte::settings::kSettingsDialog.controls;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].name == name) return 100 + static_cast<int>(i);
  fail("no control named " + std::string(name));
}

std::string read_file(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string text(65536, '\0');
  DWORD read = 0;
  ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(f);
  text.resize(read);
  return text;
}

std::string text_of(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

struct Dialog {
  Process process;
  HWND window = nullptr;
  HWND item(std::string_view name) const { return GetDlgItem(window, control_id(name)); }
  int position(std::string_view name) const {
    return static_cast<int>(SendMessageW(item(name), SBM_GETPOS, 0, 0));
  }
  std::string count_label() const { return text_of(item("count_label")); }
  // The checked item of background_group, -1 for none.
  int checked() const {
    for (int i = 0; i < 3; ++i)
      if (SendMessageW(GetDlgItem(window, 200 + i), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    return -1;
  }
  void open(const std::wstring& arguments = L"/c") {
    start(process, arguments);
    if (!wait_until([&] {
          return (window = FindWindowA("TSCRSETF", nullptr)) != nullptr && IsWindowVisible(window);
        }))
      fail("no settings dialog appeared");
    // count_label is filled when the dialog first becomes active.
    wait_until([&] { return !count_label().empty(); });
  }
};

void expect_equal(const std::string& got, const std::string& want, const std::string& what) {
  if (got != want) fail(what + ": got [" + got + "], want [" + want + "]");
}

// A file's bytes for a message: line ends, NULs and the bytes beyond ASCII spelled out.
std::string escaped(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      text += code;
    } else {
      text += c;
    }
  }
  return text;
}

// The settings file's bytes are `want`, compared byte for byte.
void expect_file(const std::wstring& path, const std::string& want, const std::string& what) {
  expect_equal(escaped(read_file(path)), escaped(want), what);
}

// The bytes of ASCII text as UTF-16, little- or big-endian, without a byte-order mark.
std::string utf16_bytes(const std::string& ascii, bool big_endian = false) {
  std::string bytes;
  for (char c : ascii) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

// What the dialog shows for a settings file, and what OK writes back: the file in its own form (its
// encoding and line ends, every other byte kept), CRLF lines in a new one.
void dialog_open_and_ok() {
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
    put_file(user_settings_file(), row.file);
    put_file(windows_settings_file(), "");
    Dialog d;
    d.open(L"/c:123");
    expect_equal(std::to_string(d.position("speed_bar")), std::to_string(row.speed),
                 std::string(row.name) + ": speed_bar");
    expect_equal(std::to_string(d.position("count_bar")), std::to_string(row.number),
                 std::string(row.name) + ": count_bar");
    expect_equal(std::to_string(d.checked()), std::to_string(row.checked), std::string(row.name) + ": background_group");
    expect_equal(d.count_label(), row.count_label, std::string(row.name) + ": count_label");
    SendMessageW(GetDlgItem(d.window, IDOK), BM_CLICK, 0, 0);
    expect(d.process.exit_code("OK") == 0, "OK ends the dialog with 0");
    expect_file(user_settings_file(), row.written, std::string(row.name) + ": the file OK wrote");
  }
  put_file(user_settings_file(), "");
}

// Moving count_bar by its scroll messages updates count_label; closing writes nothing.
void dialog_scroll_and_close() {
  const std::string file = "; mine\r\n[MIRTE03]\r\nSpeed=100\r\nNumber=10\r\nBkGround=2\r\n";
  put_file(user_settings_file(), file);
  Dialog d;
  d.open();
  expect_equal(d.count_label(), "10", "count_label at first");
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
    expect_equal(d.count_label(), step.label, "count_label after a scroll request");
    expect(d.position("count_bar") == std::stoi(step.label), "count_bar follows its model");
  }
  SendMessageW(GetDlgItem(d.window, 202), BM_CLICK, 0, 0);
  expect(d.checked() == 2, "a click selects the item");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
  expect_equal(read_file(user_settings_file()), file, "closing leaves the file as it was");
  put_file(user_settings_file(), "");
}

// Presses OK in a dialog whose write must fail: the error box with the write error, which closes, and
// the dialog stays open with the user's values (count_label `count`); then closes the dialog.
void expect_ok_refused(Dialog& d, const std::string& count, const std::string& what) {
  PostMessageW(GetDlgItem(d.window, IDOK), BM_CLICK, 0, 0);
  HWND box = nullptr;
  if (!wait_until(
          [&] { return (box = FindWindowW(L"#32770", L"mirte")) != nullptr || !d.process.running(); }) ||
      !box)
    fail(what + ": OK showed no error box");
  char utf8[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, box_text(box).c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  expect_equal(utf8, "MIRTE03.INI に書き込めません", what + ": the error box's text");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  expect(wait_until([&] { return !IsWindow(box); }), what + ": the error box closes");
  expect(IsWindow(d.window) && d.process.running(), what + ": the dialog stays open");
  expect_equal(d.count_label(), count, what + ": the dialog keeps the user's values");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  expect(d.process.exit_code("close") == 0, what + ": closing ends the dialog with 0");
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
void dialog_write_refused() {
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
    put_file(path, row.file);
    if (row.file.empty()) {
      CreateDirectoryW(folder.c_str(), nullptr);
      CreateDirectoryW(path.c_str(), nullptr);
    } else {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    Dialog d;
    d.open();
    SendMessageW(d.window, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(d.item("count_bar")));
    expect_ok_refused(d, "50", name);
    expect_equal(joined(folder_names(folder)), "MIRTE03.INI", name + ": the settings folder holds");
    if (row.file.empty()) {
      expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
             name + ": the folder is left alone");
      RemoveDirectoryW(path.c_str());
    } else {
      expect_file(path, row.file, name + ": the file after OK");
      expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY,
             name + ": the file is still read-only");
    }
    put_file(path, "");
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

void set_user_shell_folder(const wchar_t* name, const std::optional<std::wstring>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    fail("cannot open the user's shell folders");
  const LSTATUS status =
      value ? RegSetValueExW(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                             static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)))
            : RegDeleteValueW(key, name);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !value))
    fail("cannot set a shell folder");
}

// Writes `path` until the disk has no room left for a byte.
void fill_disk(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) fail("cannot make the filler file: error " + std::to_string(GetLastError()));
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
void dialog_write_full_disk() {
  wchar_t disk_unix[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"MIRTE_SMALL_DISK", disk_unix, MAX_PATH)) {
    std::printf("SKIP: no small file system to fill (desktop.sh mounts one when it runs as root)\n");
    ExitProcess(kSkipped);
  }
  const std::wstring disk = windows_path(disk_unix);
  const std::wstring folder = disk + L"\\mirte", path = folder + L"\\MIRTE03.INI",
                     filler = disk + L"\\filler";
  const std::optional<std::wstring> appdata_before = user_shell_folder(L"AppData");
  g_restore = [=] {
    set_user_shell_folder(L"AppData", appdata_before);
    DeleteFileW(filler.c_str());
    put_file(path, "");
  };
  set_user_shell_folder(L"AppData", disk);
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
    put_file(path, row.file);
    CreateDirectoryW(folder.c_str(), nullptr);
    fill_disk(filler);
    Dialog d;
    d.open();
    SendMessageW(d.window, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(d.item("count_bar")));
    expect_ok_refused(d, "50", name);
    expect_file(path, row.file.empty() ? "<missing>" : row.file, name + ": the file after OK");
    expect_equal(joined(folder_names(folder)), row.file.empty() ? "" : "MIRTE03.INI",
                 name + ": the settings folder holds");
    DeleteFileW(filler.c_str());
  }
  g_restore();
  g_restore = nullptr;
  expect(user_shell_folder(L"AppData") == appdata_before, "AppData is as it was");
}

// The file's size and its first `most` bytes; "<missing>" when it cannot be opened.
std::string file_head(const std::wstring& path, std::size_t most, std::uint64_t& size) {
  size = 0;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  LARGE_INTEGER length{};
  GetFileSizeEx(f, &length);
  size = static_cast<std::uint64_t>(length.QuadPart);
  std::string bytes(std::min<std::uint64_t>(most, size), '\0');
  DWORD read = 0, total = 0;
  while (total < bytes.size() &&
         ReadFile(f, bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &read, nullptr) &&
         read > 0)
    total += read;
  CloseHandle(f);
  bytes.resize(total);
  return bytes;
}

// Settings files the profile functions must never see: over 1 MiB (also a sparse gigabyte), not a
// file, or holding what they would drop or change. Each reads as missing (the saver's star sky though
// it says one chick on black), and OK shows the write error and leaves it as it is. Beside them, files
// that are fine read as they are.
void settings_refused() {
  const std::string black = "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=1\r\n";
  const auto padded = [&](std::size_t size) {
    std::string bytes = black + "; ";
    bytes += std::string(size - bytes.size() - 2, 'x') + "\r\n";
    return bytes;
  };
  struct Row {
    const char* name;
    std::string bytes;
    std::uint64_t sparse_size;  // grown to this size with nothing written (0: as it is)
    bool folder, refused;
  };
  const std::vector<Row> rows = {
      {"1 MiB and a byte", padded(1024 * 1024 + 1), 0, false, true},
      {"a sparse gigabyte", black, std::uint64_t{1} << 30, false, true},
      {"a folder", "", 0, true, true},
      {"a NUL byte", black + std::string("; a\0b\r\n", 7), 0, false, true},
      {"UTF-16LE without its mark", utf16_bytes(black), 0, false, true},
      {"UTF-16LE with an odd last byte", "\xFF\xFE" + utf16_bytes(black) + ";", 0, false, true},
      {"not UTF-8 after a UTF-8 mark", "\xEF\xBB\xBF" + black + "; \xFF\r\n", 0, false, true},
      {"exactly 1 MiB", padded(1024 * 1024), 0, false, false},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16_bytes(black), 0, false, false},
      {"UTF-8 after its mark", "\xEF\xBB\xBF" + black + "; \xC3\xA9\r\n", 0, false, false},
  };
  const std::wstring path = user_settings_file();
  for (const Row& row : rows) {
    const std::string name = row.name;
    put_file(windows_settings_file(), "");
    put_file(path, row.bytes);
    if (row.folder) CreateDirectoryW(path.c_str(), nullptr);
    if (row.sparse_size != 0) {
      HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      LARGE_INTEGER end{};
      end.QuadPart = static_cast<LONGLONG>(row.sparse_size);
      expect(SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f),
             name + ": cannot grow the file");
      CloseHandle(f);
    }
    std::uint64_t size_before = 0;
    const std::string head_before = file_head(path, 2 * 1024 * 1024, size_before);

    const gfx::Bitmap shown = first_saver_frame(name);
    expect(one_chick_on_black(shown) != row.refused,
           name + (row.refused ? ": read although refused (one chick on black)" : ": not read (the stars)"));
    if (!row.refused) continue;

    Dialog d;
    d.open();
    expect_equal(d.count_label(), "15", name + ": the dialog's defaults");
    expect_ok_refused(d, "15", name);
    std::uint64_t size_after = 0;
    const std::string head_after = file_head(path, 2 * 1024 * 1024, size_after);
    expect(size_after == size_before && head_after == head_before,
           name + ": the file changed: " + std::to_string(size_before) + " bytes before, " +
               std::to_string(size_after) + " after");
    if (row.folder) {
      expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
             name + ": the folder is left alone");
      RemoveDirectoryW(path.c_str());
    }
  }
  put_file(path, "");
}

// Stands in for a browser or mail program: writes its own command line to the file it is given.
int record(const wchar_t* out) {
  HANDLE f = CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const std::string line = [] {
    char utf8[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8);
  }();
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
  return 0;
}

void set_default_value(const std::wstring& key, const std::wstring& value) {
  HKEY opened = nullptr;
  RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
  RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

// The link's click when the shell cannot open the address: the ".htm" handler's command gets the
// quoted placeholder (with the space before it) taken out and the address appended.
void dialog_link_click() {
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
  Dialog d;
  d.open();
  HWND link = d.item("link_label");
  expect_equal(text_of(link),
               std::string(mirte::settings::kSettingsDialog
                               .controls[static_cast<std::size_t>(control_id("link_label") - 100)]
                               .caption),
               "the link's caption");
  RECT r{};
  GetClientRect(link, &r);
  PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  std::string recorded;
  if (!wait_until([&] { return (recorded = read_file(out)) != "<missing>" && !recorded.empty(); }))
    fail("the .htm handler was not started");
  char self_utf8[MAX_PATH * 3] = {}, out_utf8[MAX_PATH * 3] = {};
  WideCharToMultiByte(CP_UTF8, 0, self, -1, self_utf8, sizeof self_utf8, nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, out_utf8, sizeof out_utf8, nullptr, nullptr);
  expect_equal(recorded, "\"" + std::string(self_utf8) + "\" record " + out_utf8 + " http://mirte.invalid/",
               "the handler's command line");
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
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
void dialog_first_focus() {
  std::vector<const mirte::settings::ControlLayout*> tab_chain;
  for (const auto& control : mirte::settings::kSettingsDialog.controls)
    if (control.tab_order >= 0) tab_chain.push_back(&control);
  std::stable_sort(tab_chain.begin(), tab_chain.end(),
                   [](const auto* a, const auto* b) { return a->tab_order < b->tab_order; });
  expect(tab_chain.size() >= 2, "the layout has two controls in tab order");
  Dialog d;
  // The window of a control in the tab chain: the button is IDOK, a radio group's stop its first item.
  const auto window_of = [&](const mirte::settings::ControlLayout& control) {
    using mirte::settings::ControlKind;
    if (control.kind == ControlKind::button) return GetDlgItem(d.window, IDOK);
    if (control.kind == ControlKind::radio_group) return GetDlgItem(d.window, 200);
    return d.item(control.name);
  };
  d.open();
  const HWND first = window_of(*tab_chain[0]), second = window_of(*tab_chain[1]);
  HWND focus = nullptr;
  if (!wait_until([&] { return (focus = focus_of(d.window)) == first; }))
    fail("the first focus is on " + describe(d, focus) + ", not on " + std::string(tab_chain[0]->name));
  PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
  PostMessageW(focus, WM_KEYUP, VK_TAB, 0);
  if (!wait_until([&] { return (focus = focus_of(d.window)) == second; }))
    fail("after Tab the focus is on " + describe(d, focus) + ", not on " + std::string(tab_chain[1]->name));
  PostMessageW(d.window, WM_CLOSE, 0, 0);
  expect(d.process.exit_code("close") == 0, "closing ends the dialog with 0");
}

// --- The release file ---

std::string utf8_of(const wchar_t* text) {
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

// The version information: one block in English and one in Japanese, each with the version CMake
// gives, the LICENSE's copyright line, the product's name and a description that says what it is.
void version_info() {
  const DWORD size = GetFileVersionInfoSizeW(g_scr.c_str(), nullptr);
  if (size == 0) fail("no version information: error " + std::to_string(GetLastError()));
  std::vector<char> data(size);
  expect(GetFileVersionInfoW(g_scr.c_str(), 0, size, data.data()) != 0, "the version information reads");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  expect(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed,
         "the fixed version information");
  const std::string fixed_version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionLS));
  expect_equal(fixed_version, MIRTE_VERSION_QUAD, "FILEVERSION");
  struct Translation {
    WORD language, code_page;
  };
  Translation* translations = nullptr;
  expect(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length),
         "a translation list");
  std::vector<std::string> listed;
  for (UINT i = 0; i < length / sizeof(Translation); ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X%04X", translations[i].language, translations[i].code_page);
    listed.push_back(code);
  }
  std::sort(listed.begin(), listed.end());
  expect_equal(listed.size() == 2 ? listed[0] + " " + listed[1] : std::to_string(listed.size()) + " blocks",
               "040904B0 041104B0", "the translations");
  struct Row {
    const char* block;
    const char* key;
    std::string want;  // empty: any text but the product's bare name
  };
  const std::vector<Row> rows = {
      {"040904B0", "ProductName", "mirte"},
      {"040904B0", "FileVersion", MIRTE_VERSION_QUAD},
      {"040904B0", "ProductVersion", MIRTE_PROJECT_VERSION},
      {"040904B0", "LegalCopyright", MIRTE_COPYRIGHT},
      {"040904B0", "CompanyName", MIRTE_AUTHORS},
      {"040904B0", "OriginalFilename", "mirte.scr"},
      {"040904B0", "FileDescription", ""},
      {"041104B0", "ProductName", "mirte"},
      {"041104B0", "FileVersion", MIRTE_VERSION_QUAD},
      {"041104B0", "ProductVersion", MIRTE_PROJECT_VERSION},
      {"041104B0", "LegalCopyright", MIRTE_COPYRIGHT},
      {"041104B0", "CompanyName", MIRTE_AUTHORS},
      {"041104B0", "OriginalFilename", "mirte.scr"},
      {"041104B0", "FileDescription", ""},
  };
  std::map<std::string, std::string> descriptions;
  for (const Row& row : rows) {
    const std::wstring query = L"\\StringFileInfo\\" + std::wstring(row.block, row.block + 8) + L"\\" +
                               std::wstring(row.key, row.key + std::strlen(row.key));
    wchar_t* value = nullptr;
    const std::string what = std::string(row.block) + " " + row.key;
    if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
      fail(what + " is missing");
    const std::string got = utf8_of(value);
    if (!row.want.empty()) {
      expect_equal(got, row.want, what);
    } else {
      expect(got.size() > std::string("mirte").size() + 8, what + " says what it is: got [" + got + "]");
      descriptions[row.block] = got;
    }
  }
  expect(descriptions["040904B0"].find("screen saver") != std::string::npos,
         "the English description says screen saver: [" + descriptions["040904B0"] + "]");
  expect(descriptions["041104B0"].find("スクリーンセーバー") != std::string::npos,
         "the Japanese description says スクリーンセーバー: [" + descriptions["041104B0"] + "]");
}

// The program icon: 16, 24, 32, 48, 64 and 256 px, each the dialog's 16 or 32 px picture enlarged
// by a whole factor, nearest neighbour (24 px: the 16 px picture centred on a transparent square).
void icon_images() {
  HMODULE module = LoadLibraryExW(g_scr.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) fail("cannot open the program as a data file: error " + std::to_string(GetLastError()));
  HRSRC group_resource = FindResourceW(module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
  expect(group_resource != nullptr, "icon group 1");
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, group_resource)));
  const WORD count = *reinterpret_cast<const WORD*>(group + 4);
  struct Expected {
    int source, factor, border;
  };
  const std::map<int, Expected> expected = {{16, {16, 1, 0}}, {24, {16, 1, 4}}, {32, {32, 1, 0}},
                                            {48, {16, 3, 0}}, {64, {32, 2, 0}}, {256, {32, 8, 0}}};
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = group + 6 + 14 * i;  // width, height, colours, reserved, planes, bits, bytes, id
    const int size = entry[0] == 0 ? 256 : entry[0];
    const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
    sizes.push_back(size);
    const auto found = expected.find(size);
    if (found == expected.end()) fail("an icon of " + std::to_string(size) + " px");
    HRSRC image_resource = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_ICON));
    expect(image_resource != nullptr, "the icon image " + std::to_string(id));
    HICON icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(module, image_resource))),
                                          SizeofResource(module, image_resource), TRUE, 0x00030000, size, size,
                                          LR_DEFAULTCOLOR);
    if (!icon) fail("the " + std::to_string(size) + " px image does not load: " + std::to_string(GetLastError()));
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAPINFO bitmap_info{};
    bitmap_info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> colour(static_cast<std::size_t>(size) * size), mask(colour.size());
    HDC dc = GetDC(nullptr);
    expect(GetDIBits(dc, info.hbmColor, 0, size, colour.data(), &bitmap_info, DIB_RGB_COLORS) == size,
           "the colour bits of the " + std::to_string(size) + " px image");
    bitmap_info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    expect(GetDIBits(dc, info.hbmMask, 0, size, mask.data(), &bitmap_info, DIB_RGB_COLORS) == size,
           "the mask bits of the " + std::to_string(size) + " px image");
    ReleaseDC(nullptr, dc);
    const Expected& e = found->second;
    const gfx::XpmPicture picture = mirte::resources::dialog_icon(e.source);
    int wrong = 0;
    std::string first_wrong;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int sx = (x - e.border) / e.factor, sy = (y - e.border) / e.factor;
        const bool inside = x >= e.border && y >= e.border && sx < e.source && sy < e.source;
        const bool opaque = inside && picture.opaque[static_cast<std::size_t>(sy * e.source + sx)] != 0;
        const DWORD got = colour[static_cast<std::size_t>(y * size + x)];
        // Transparent: alpha 0 and the AND mask set (white in its DIB).
        const bool got_opaque = (got >> 24) == 0xFF && (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) == 0;
        const bool got_clear = (got >> 24) == 0 && (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) != 0;
        const bool right = opaque ? got_opaque && (got & 0xFFFFFF) == picture.bitmap.at(sx, sy) : got_clear;
        if (!right && wrong++ == 0) {
          char text[128];
          std::snprintf(text, sizeof text, "(%d, %d): got %08lX mask %06lX, want %s %06X", x, y,
                        static_cast<unsigned long>(got),
                        static_cast<unsigned long>(mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF),
                        opaque ? "opaque" : "transparent", opaque ? picture.bitmap.at(sx, sy) : 0u);
          first_wrong = text;
        }
      }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    if (wrong) fail(std::to_string(size) + " px: " + std::to_string(wrong) + " pixels differ, first " + first_wrong);
  }
  std::sort(sizes.begin(), sizes.end());
  std::string listed;
  for (int size : sizes) listed += (listed.empty() ? "" : " ") + std::to_string(size);
  expect_equal(listed, "16 24 32 48 64 256", "the icon's sizes");
  FreeLibrary(module);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wstring(argv[1]) == L"record") return record(argv[2]);
  if (argc != 3) {
    std::printf("usage: driver <mirte.scr> <case>\n");
    return 2;
  }
  // A Unix path (from the build) names the file through Wine's drive for the root.
  g_scr = windows_path(argv[1]);
  // CMake registers one test per row of this table (tests/win32/CMakeLists.txt).
  const std::map<std::wstring, void (*)()> cases = {
      {L"password", password},
      {L"saver_window_and_keys", saver_window_and_keys},
      {L"saver_click", saver_click},
      {L"saver_draws_stars", saver_draws_stars},
      {L"refusals_while_saver_runs", refusals_while_saver_runs},
      {L"preview_in_host", preview_in_host},
      {L"preview_pixels", preview_pixels},
      {L"bad_handles", bad_handles},
      {L"settings_read", settings_read},
      {L"saver_desktop_snapshot", saver_desktop_snapshot},
      {L"saver_scaled_dpi", saver_scaled_dpi},
      {L"dialog_open_and_ok", dialog_open_and_ok},
      {L"dialog_scroll_and_close", dialog_scroll_and_close},
      {L"dialog_write_refused", dialog_write_refused},
      {L"dialog_write_full_disk", dialog_write_full_disk},
      {L"settings_refused", settings_refused},
      {L"dialog_link_click", dialog_link_click},
      {L"dialog_first_focus", dialog_first_focus},
      {L"version_info", version_info},
      {L"icon_images", icon_images},
  };
  const auto found = cases.find(argv[2]);
  if (found == cases.end()) {
    std::printf("no such case\n");
    return 2;
  }
  // Every case starts from the saver's defaults: no settings file left by a case that was ended from
  // outside, or by an earlier run in this prefix. A case that wants a file writes its own.
  put_file(user_settings_file(), "");
  put_file(windows_settings_file(), "");
  found->second();
  std::printf("ok\n");
  return 0;
}
