// Windows of the Win32 platform: the saver's over every monitor (or inside a host's window), the
// preview's inside its host, and the window procedure that turns their messages into events.
#include <windows.h>
// The system's headers that need <windows.h> first.
#include <imm.h>
#include <windowsx.h>

#include "platform/dpi_scale.h"
#include "platform/win32/screen_save_command.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_platform.h"

namespace mirte::win32 {
namespace {

// The DPI messages of Windows 8.1 and 10, which older headers lack.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// GetDpiForWindow where the system has it (Windows 10 1607 on); elsewhere the screen's logical DPI.
UINT dpi_of(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (const auto get = reinterpret_cast<DpiForWindow>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))) {
      if (const UINT dpi = get(window)) return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

HWND hwnd_of(platform::WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}

// Closes the input method's status window through the window's default input-method window, so that it
// does not show over the saver.
void close_input_method_status(HWND window) {
  HWND ime = ImmGetDefaultIMEWnd(window);
  if (ime) SendMessageA(ime, WM_IME_CONTROL, IMC_CLOSESTATUSWINDOW, 0);
}

}  // namespace

std::int32_t Win32Platform::window_scale(platform::WindowHandle window) {
  return platform::scale_for_dpi(dpi_of(hwnd_of(window)));
}

bool Win32Platform::register_class(const std::wstring& class_name, platform::PlatformError& error) {
  if (m_classes.contains(class_name)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = m_instance;
  window_class.hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = class_name.c_str();
  const ATOM atom = RegisterClassExW(&window_class);
  if (!atom) {
    error = last_error(GetLastError());
    return false;
  }
  m_classes.emplace(class_name, atom);
  return true;
}

std::optional<platform::WindowHandle> Win32Platform::create_window(const platform::WindowSpec& window_spec,
                                                                   platform::EventSink* sink,
                                                                   platform::PlatformError& error) {
  const std::wstring class_name = utf16(window_spec.class_name);
  if (!register_class(class_name, error)) return std::nullopt;

  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  DWORD ex_style = WS_EX_TOPMOST;
  HWND parent = m_application;  // the owner of a top-level window: no taskbar button of its own
  gfx::Rect bounds = screen_rect();
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  using platform::Placement;
  const bool inside_host = window_spec.host != 0 && (window_spec.placement == Placement::child ||
                                                     window_spec.placement == Placement::adopt_window);
  if (inside_host) {
    // A child window of another process's window, filling its client area like a maximised child.
    // A host window cannot be drawn into from outside, so a lent window gets such a child too.
    style = WS_CHILD | WS_CLIPSIBLINGS;
    ex_style = 0;
    parent = hwnd_of(window_spec.host);
    RECT client{};
    GetClientRect(parent, &client);
    bounds = {0, 0, client.right, client.bottom};
    left = top = 0;
  } else if (window_spec.placement == Placement::child) {
    // The preview without a host: a top-level window, maximised on the main monitor.
    left = top = 0;
    bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }

  auto state = std::make_unique<WindowState>();
  state->platform = this;
  state->sink = sink;
  state->saver = window_spec.placement != Placement::child;
  // The preview never shows the program in the taskbar, even before its window is active.
  if (!state->saver) hide_application_window();
  if (inside_host) state->host = parent;
  SetLastError(0);
  HWND window =
      CreateWindowExW(ex_style, class_name.c_str(), utf16(window_spec.caption).c_str(), style, left, top,
                      bounds.width(), bounds.height(), parent, nullptr, m_instance, state.get());
  if (!window) {
    error = last_error(GetLastError());
    return std::nullopt;
  }
  m_windows.emplace(window, std::move(state));
  return reinterpret_cast<platform::WindowHandle>(window);
}

Win32Platform::WindowState* Win32Platform::state_of(platform::WindowHandle window) {
  auto found = m_windows.find(hwnd_of(window));
  return found == m_windows.end() ? nullptr : found->second.get();
}

// Any window, the host's included: the preview steps show the host's window before they look at it.
void Win32Platform::show_window(platform::WindowHandle window, bool show) {
  HWND hwnd = hwnd_of(window);
  ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  // The saver takes the keyboard by being the foreground window.
  if (show && state_of(window) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) SetForegroundWindow(hwnd);
}

std::optional<gfx::Rect> Win32Platform::window_rect(platform::WindowHandle window) {
  RECT r{};
  if (window == 0 || !GetWindowRect(hwnd_of(window), &r)) return std::nullopt;
  return gfx::Rect{r.left, r.top, r.right, r.bottom};
}

gfx::Rect Win32Platform::client_rect(platform::WindowHandle window) {
  RECT r{};
  if (!state_of(window) || !GetClientRect(hwnd_of(window), &r)) return {};
  return {0, 0, r.right, r.bottom};
}

void Win32Platform::set_window_bounds(platform::WindowHandle window, const gfx::Rect& bounds) {
  SetWindowPos(hwnd_of(window), nullptr, bounds.left, bounds.top, bounds.width() < 0 ? 0 : bounds.width(),
               bounds.height() < 0 ? 0 : bounds.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::destroy_window(platform::WindowHandle window) {
  auto found = m_windows.find(hwnd_of(window));
  if (found == m_windows.end()) return;
  found->second->destroying = true;
  found->second->surface.reset();
  // Gone already when its host took it along; then this fails harmlessly.
  DestroyWindow(found->first);
  m_windows.erase(found);
}

platform::Surface* Win32Platform::surface(platform::WindowHandle window, std::int32_t width,
                                          std::int32_t height) {
  WindowState* state = state_of(window);
  if (!state) return nullptr;
  if (!state->surface) state->surface = std::make_unique<WindowSurface>(state->window);
  state->surface->resize(width, height);
  return state->surface.get();
}

// A host in another process may go without taking our child window along (not every system
// destroys a child across processes): a host that no longer exists is reported as gone.
void Win32Platform::check_hosts() {
  for (auto& [window, state] : m_windows) {
    if (state->host && !state->host_gone && !IsWindow(state->host)) {
      state->host_gone = true;
      emit(*state, platform::EventType::host_gone);
    }
  }
}

bool Win32Platform::emit(WindowState& state, platform::EventType type, std::int32_t x, std::int32_t y,
                         std::uint32_t code) {
  if (!state.sink) return false;
  return state.sink->on_event({type, reinterpret_cast<platform::WindowHandle>(state.window), x, y, code});
}

LRESULT CALLBACK Win32Platform::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // From here on, even during creation, the window's messages reach its state and sink.
    auto* state = static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    state->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (!state) return DefWindowProcW(window, message, wparam, lparam);
  return state->platform->handle(*state, message, wparam, lparam);
}

LRESULT Win32Platform::handle(WindowState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  using platform::EventType;
  const HWND window = state.window;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (emit(state, EventType::key_down, 0, 0, static_cast<std::uint32_t>(wparam))) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN: {
      const std::uint32_t button = message == WM_LBUTTONDOWN   ? 1
                                   : message == WM_MBUTTONDOWN ? 2
                                   : message == WM_RBUTTONDOWN ? 3
                                                               : 4;
      // Client coordinates are signed: a window that reaches past a monitor's left edge sees x < 0.
      if (emit(state, EventType::mouse_down, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), button)) {
        return message == WM_XBUTTONDOWN ? TRUE : 0;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (emit(state, EventType::mouse_move, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))) return 0;
      break;
    case WM_CLOSE:
      // Closing is the window's logic's decision; it destroys the window when its loop ends.
      if (emit(state, EventType::close_request)) return 0;
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);  // the class's black brush has filled what needs painting
      EndPaint(window, &paint);
      emit(state, EventType::paint);
      return 0;
    }
    case WM_SIZE:
      emit(state, EventType::resize, LOWORD(lparam), HIWORD(lparam));
      break;
    case kDpiChanged:
    case kDpiChangedAfterParent: {
      // A new scale reaches the window's logic as a resize to the size it has. The covering window keeps
      // covering every monitor, so the size the system suggests is not taken.
      RECT client{};
      GetClientRect(window, &client);
      emit(state, EventType::resize, client.right, client.bottom);
      return 0;
    }
    case WM_ACTIVATE:
      // Whatever became active on the way must not show beside our window: the input method's status
      // window over the saver, the program's taskbar entry.
      if (LOWORD(wparam) != WA_INACTIVE) {
        if (state.saver) close_input_method_status(window);
        hide_application_window();
      }
      break;
    case WM_SYSCOMMAND:
      // A running saver refuses to have a screen saver started; the rest is the system's.
      if (state.saver && is_screen_save_command(wparam)) return 0;
      break;
    case WM_DESTROY:
      // Destroyed by anyone but us: the host took its child window along.
      if (!state.destroying && !state.host_gone) {
        state.host_gone = true;
        emit(state, EventType::host_gone);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace mirte::win32
