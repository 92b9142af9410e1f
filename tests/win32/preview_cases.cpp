// The preview in a host window of the driver's own: its place, its end with the host, its pixels.
#include <algorithm>
#include <cstdio>
#include <string>

#include "driver.h"
#include "pictures.h"

namespace mirte::win32_driver {

namespace {

// The preview's window in the host, once the program has shown it. The window can be found while the
// program is still inside its creation; a host destroyed then makes that creation fail (error 1400
// and the last-chance box: seen once in 20 runs under load), which is not the case's subject.
HWND wait_for_preview(Driver& driver, HWND host) {
  HWND preview = nullptr;
  if (!wait_until([&] { return (preview = FindWindowExA(host, nullptr, "TPrev", nullptr)) != nullptr; }))
    driver.fail("no TPrev child in the host");
  if (!wait_until([&] { return IsWindowVisible(preview) != 0; }))
    driver.fail("the TPrev child was never shown");
  return preview;
}

// The preview is a child of the host's window, placed at (0, 0) with the host's size, and ends
// when the host's window goes.
void preview_in_host(Driver& driver) {
  HWND host = make_host(driver, 200, 150);
  Process p(driver, L"/p " + decimal(host));
  HWND preview = wait_for_preview(driver, host);
  driver.expect(GetParent(preview) == host, "the preview is the host's child");
  const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
  driver.expect((style & WS_CHILD) && !(style & WS_POPUP), "WS_CHILD set, WS_POPUP cleared");
  RECT r{};
  RECT host_rect{};
  GetWindowRect(host, &host_rect);
  driver.expect(wait_until([&] {
                  GetWindowRect(preview, &r);
                  return EqualRect(&r, &host_rect) != 0;
                }),
                "the preview sits at (0, 0) with the host's 200 x 150");
  DestroyWindow(host);
  driver.expect(p.exit_code("host destroyed") == 0, "the preview ends with 0 when its host goes");
}

// The picture centred in the preview's 200 x 150: (100 - 32, 75 - 32), everything else black.
// Wine shows no child window of another process on the screen, so the case lifts the preview out
// of its host to a top-level window of the same size and reads its pixels there.
void preview_pixels(Driver& driver) {
  HWND host = make_host(driver, 200, 150);
  Process p(driver, L"/p " + decimal(host));
  HWND preview = wait_for_preview(driver, host);
  RECT placed{};
  driver.expect(wait_until([&] {
                  GetWindowRect(preview, &placed);
                  return placed.right - placed.left == 200 && placed.bottom - placed.top == 150;
                }),
                "the preview takes the host's size");
  const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
  SetWindowLongPtrW(preview, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
  SetParent(preview, nullptr);
  // Left where it is: the program places its window itself, maybe after this.
  SetWindowPos(preview, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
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
            std::snprintf(first, sizeof first, "first at (%d, %d): %06X, expected %06X; ", x, y,
                          shown.at(x, y), expected.at(x, y));
            std::printf("%s", first);
          }
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
        }
    driver.fail("the preview's pixels differ from the centred picture in " + std::to_string(wrong) +
                " pixels, within (" + std::to_string(left) + ", " + std::to_string(top) + ") - (" +
                std::to_string(right) + ", " + std::to_string(bottom) + ")");
  }
  PostMessageW(preview, WM_CLOSE, 0, 0);
  driver.expect(p.exit_code("close") == 0, "a close request ends the preview with 0");
  DestroyWindow(host);
}

}  // namespace

std::vector<Case> preview_cases() {
  return {
      {L"preview_in_host", preview_in_host},
      {L"preview_pixels", preview_pixels},
  };
}

}  // namespace mirte::win32_driver
