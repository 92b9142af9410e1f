#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <vector>

#include "common/shown_text.h"
#include "platform/win32/text.h"

namespace mirte::win32 {
namespace {

constexpr wchar_t kApplicationClass[] = L"MirteApplication";

}  // namespace

platform::PlatformError last_error(std::uint32_t code) {
  return {"Win32", code, system_message(code), "Win32 API 呼び出しに失敗しました"};
}

std::unique_ptr<Win32Platform> Win32Platform::open(HINSTANCE instance, platform::PlatformError& error) {
  // The application's own window: hidden, never drawn, the owner of our top-level windows.
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error = last_error(GetLastError());
    return nullptr;
  }
  HWND application = CreateWindowExW(0, kApplicationClass, L"mirte", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                                     0, 0, nullptr, nullptr, instance, nullptr);
  if (!application) {
    error = last_error(GetLastError());
    return nullptr;
  }
  return std::unique_ptr<Win32Platform>(new Win32Platform(instance, application));
}

Win32Platform::Win32Platform(HINSTANCE instance, HWND application)
    : m_instance(instance), m_application(application) {}

Win32Platform::~Win32Platform() {
  while (!m_windows.empty())
    destroy_window(reinterpret_cast<platform::WindowHandle>(m_windows.begin()->first));
  DestroyWindow(m_application);
}

// Every monitor together: the virtual screen, whose top-left corner is our (0, 0).
gfx::Rect Win32Platform::screen_rect() {
  return {0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::uint32_t Win32Platform::tick_count() {
  return GetTickCount();
}

// Another instance is known by its window: a top-level window of the role's class on the desktop.
bool Win32Platform::instance_running(platform::InstanceRole role) {
  return FindWindowA(std::string(platform::window_class(role)).c_str(), nullptr) != nullptr;
}

// The system's box wraps long lines but grows with their number: the text goes in bounded, as on X11.
void Win32Platform::show_error_box(std::string_view title, std::string_view text) {
  const std::vector<std::string> lines = shown_lines(text);
  std::string shown = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) shown += "\n" + lines[i];
  MessageBoxW(nullptr, utf16(shown).c_str(), utf16(shown_text(title, kBoxLineCharacters)).c_str(),
              MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

void Win32Platform::show_cursor(bool show) {
  ShowCursor(show ? TRUE : FALSE);
}

void Win32Platform::hide_application_window() {
  ShowWindow(m_application, SW_HIDE);
}

void Win32Platform::dispatch_events() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Nobody here posts a quit message: a window's close request ends its own loop.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  check_hosts();
}

// Sleeps in the system until input, a sent message or the deadline: a waiting saver costs nothing.
void Win32Platform::wait_for_event(std::uint32_t timeout_ms) {
  // A window inside a host looks at its host a few times a second (see check_hosts).
  constexpr std::uint32_t kHostCheckMs = 250;
  for (const auto& [window, state] : m_windows) {
    if (state->host && !state->host_gone) timeout_ms = std::min(timeout_ms, kHostCheckMs);
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool Win32Platform::capture_screen(platform::WindowHandle, gfx::Bitmap& into) {
  return capture_screen_pixels(into);
}

}  // namespace mirte::win32
