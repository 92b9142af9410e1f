// Drives the real mirte.scr through real Win32 calls, the way the system's screen-saver host and a
// user would: starts it with CreateProcess, finds its windows by class, sends and posts messages,
// reads its pixels back from the screen. One case per run: driver.exe <mirte.scr> <case>.
#include "driver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "settings_files.h"

namespace mirte::win32_driver {

namespace {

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

// The screen as it was when a case failed, kept as a 32-bit BMP where the desktop script asks
// (MIRTE_FAILURE_SHOT, a Unix path): once the case's programs are ended it would show something else.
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

// Stands in for a browser or mail program (dialog_link_click): writes its own command line to the file
// it is given.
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

}  // namespace

void Driver::fail(const std::string& why) {
  std::printf("FAIL: %s\n", why.c_str());
  std::fflush(stdout);
  print_shown_windows();
  keep_failure_shot();
  end_started_processes();
  restore();
  ExitProcess(1);
}

void Driver::expect_equal(const std::string& got, const std::string& want, const std::string& what) {
  if (got != want) fail(what + ": got [" + got + "], want [" + want + "]");
}

void Driver::restore() {
  // Cleared first: putting back may fail too, and the failure must not put back again.
  const std::function<void()> restore = std::move(m_restore);
  m_restore = nullptr;
  if (restore) restore();
}

void Driver::end_started_processes() {
  for (HANDLE process : m_started) end_process(process);
  m_started.clear();
}

Process::Process(Driver& driver, const std::wstring& arguments) : m_driver(driver) {
  std::wstring line = L"\"" + driver.scr() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(driver.scr().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &m_info)) {
    driver.fail("CreateProcess failed: " + std::to_string(GetLastError()));
  }
  driver.add_started(m_info.hProcess);
}

Process::~Process() {
  end_process(m_info.hProcess);
  m_driver.remove_started(m_info.hProcess);
  CloseHandle(m_info.hProcess);
  CloseHandle(m_info.hThread);
}

DWORD Process::exit_code(const char* what) {
  if (!wait_until([&] { return !running(); })) m_driver.fail(std::string(what) + ": the process did not end");
  DWORD code = 0;
  GetExitCodeProcess(m_info.hProcess, &code);
  return code;
}

void end_process(HANDLE process) {
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process, 99);
    WaitForSingleObject(process, kPatienceMs);
  }
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool wait_until(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

HWND saver_window() {
  return FindWindowA("TSCRForm", nullptr);
}

HWND wait_for_saver(Driver& driver, const Process& process) {
  HWND window = nullptr;
  if (!wait_until([&] { return (window = saver_window()) != nullptr || !process.running(); }) || !window) {
    driver.fail("no TSCRForm window appeared");
  }
  // The window exists before its first frame: wait until it is shown.
  if (!wait_until([&] { return IsWindowVisible(window) != 0; }))
    driver.fail("the TSCRForm window was never shown");
  return window;
}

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

std::wstring windows_path(std::wstring path) {
  if (path.empty() || path[0] != L'/') return path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

HWND make_host(Driver& driver, int width, int height) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"DriverHost";
  RegisterClassW(&window_class);
  HWND host = CreateWindowExW(WS_EX_TOPMOST, L"DriverHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              40, 30, width, height, nullptr, nullptr, window_class.hInstance, nullptr);
  if (!host) driver.fail("cannot create the host window");
  pump();
  return host;
}

std::wstring decimal(HWND window) {
  return std::to_wstring(static_cast<long long>(reinterpret_cast<std::intptr_t>(window)));
}

std::wstring box_text(HWND box) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

std::string text_of(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

}  // namespace mirte::win32_driver

int wmain(int argc, wchar_t** argv) {
  using namespace mirte::win32_driver;
  if (argc >= 3 && std::wstring(argv[1]) == L"record") return record(argv[2]);
  if (argc != 3) {
    std::printf("usage: driver <mirte.scr> <case>\n");
    return 2;
  }
  // A Unix path (from the build) names the file through Wine's drive for the root.
  Driver driver(windows_path(argv[1]));
  std::vector<Case> cases;
  for (const auto area :
       {dialog_cases, preview_cases, resource_cases, saver_cases, settings_cases, start_cases}) {
    const std::vector<Case> rows = area();
    cases.insert(cases.end(), rows.begin(), rows.end());
  }
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == argv[2]; });
  if (found == cases.end()) {
    std::printf("no such case\n");
    return 2;
  }
  // Every case starts from the saver's defaults: no settings file left by a case that was ended from
  // outside, or by an earlier run in this prefix. A case that wants a file writes its own.
  put_file(driver, user_settings_file(), "");
  put_file(driver, windows_settings_file(), "");
  found->run(driver);
  std::printf("ok\n");
  return 0;
}
