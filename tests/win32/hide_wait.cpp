// Shows where the saver's 2 s between a key and its exit under Wine comes from, with no code of
// mirte's: bare popup windows, shown, then destroyed, and how long DestroyWindow takes. Wine's X11
// driver hands a top-level window that has been activated to the window manager, and when it hides
// one it waits for the manager to withdraw it (wait_for_withdrawn_state), giving up after 2 s. The
// tests' Xvfb runs no window manager, so every such hide takes the full 2 s: the saver's own window,
// and a preview host's window (the preview itself ends within milliseconds of its host). A window
// never activated is not waited for.
//   wine_run.sh PREFIX mirte_hide_wait.exe      (on a display; WINEDEBUG=fixme+event shows Wine's note)
#include <windows.h>

#include <cstdio>

namespace {

double now_ms() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

double destroy_ms(int width, int height, bool activate) {
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"HideWait", L"hide wait", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return -1;
  ShowWindow(window, activate ? SW_SHOW : SW_SHOWNA);
  for (int i = 0; i < 50; ++i) {  // let it be mapped and painted
    pump();
    Sleep(10);
  }
  const double start = now_ms();
  DestroyWindow(window);
  return now_ms() - start;
}

}  // namespace

int main() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = L"HideWait";
  RegisterClassW(&window_class);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  std::printf("DestroyWindow of a %d x %d popup (the whole screen), activated: %.0f ms\n", width, height,
              destroy_ms(width, height, true));
  std::printf("DestroyWindow of a 200 x 150 popup, activated: %.0f ms\n", destroy_ms(200, 150, true));
  std::printf("DestroyWindow of a 200 x 150 popup, never activated: %.0f ms\n", destroy_ms(200, 150, false));
  return 0;
}
