// The saver's window: where it is and what it is, the keys, clicks and system commands it takes, and
// what it draws (the star sky, the desktop's snapshot, a scaled desktop).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "settings_files.h"

namespace mirte::win32_driver {

namespace {

// The saver's window rectangle, which must be the virtual screen's.
RECT expect_covers_screen(Driver& driver, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const RECT screen = virtual_screen();
  driver.expect(EqualRect(&r, &screen), "the saver covers the virtual screen");
  return r;
}

void saver_window_and_keys(Driver& driver) {
  Process p(driver, L"/s");
  HWND window = wait_for_saver(driver, p);
  expect_covers_screen(driver, window);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE), ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  driver.expect((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME)),
                "the saver is a bare popup");
  driver.expect(ex & WS_EX_TOPMOST, "the saver stays on top");
  for (WPARAM low : {0, 1, 15}) {
    const LRESULT result = SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE + low, 0);
    driver.expect(result == 0, "SC_SCREENSAVE is answered 0");
  }
  driver.expect(IsWindow(window) && p.running(), "SC_SCREENSAVE leaves the saver running");
  PostMessageW(window, WM_KEYDOWN, 'A', 0);
  driver.expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  driver.expect(!IsWindow(window), "the saver's window is gone");
}

void saver_click(Driver& driver) {
  Process p(driver, L"-s");
  HWND window = wait_for_saver(driver, p);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  driver.expect(p.exit_code("click") == 0, "a click ends the saver with 0");
}

// Paints stay the saver's: the tick presents its frames, so the star sky shows within a few frames.
void saver_draws_stars(Driver& driver) {
  Process p(driver, L"/s");
  HWND window = wait_for_saver(driver, p);
  RECT r{};
  GetWindowRect(window, &r);
  if (!wait_until([&] { return count_not_black(screen_pixels(r)) > 0; }))
    driver.fail("the saver draws its frames: " + window_state(p, window));
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  driver.expect(p.exit_code("key") == 0, "a key ends the saver with 0");
}

// The desktop background: the snapshot is taken before the saver shows, so the saver then shows the
// screen as it was, even after what was on it has gone.
void saver_desktop_snapshot(Driver& driver) {
  put_file(driver, user_settings_file(), "[MIRTE03]\r\nSpeed=50\r\nNumber=0\r\nBkGround=2\r\n");
  HWND host = make_host(driver, 200, 150);
  const RECT screen = virtual_screen();
  gfx::Bitmap before;
  driver.expect(wait_until([&] { return count_not_black(before = screen_pixels(screen)) > 0; }),
                "the driver's window shows before the saver starts");
  Process p(driver, L"/s");
  HWND window = wait_for_saver(driver, p);
  // Gone from the screen; only the saver's snapshot can still show it.
  ShowWindow(host, SW_HIDE);
  gfx::Bitmap shown;
  if (!wait_until([&] { return (shown = screen_pixels(screen)) == before; })) {
    driver.fail("the saver does not show the desktop as it was: " + std::to_string(count_not_black(shown)) +
                " lit pixels, " + std::to_string(count_not_black(before)) + " before");
  }
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  driver.expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  DestroyWindow(host);
  put_file(driver, user_settings_file(), "");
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

void set_desktop_dpi(Driver& driver, std::optional<DWORD> dpi) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    driver.fail("cannot open the desktop's key");
  const LSTATUS status =
      dpi ? RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*dpi), sizeof *dpi)
          : RegDeleteValueW(key, L"LogPixels");
  RegCloseKey(key);
  if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !dpi))
    driver.fail("cannot set LogPixels");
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
void saver_scaled_dpi(Driver& driver) {
  SetProcessDPIAware();
  const std::optional<DWORD> dpi_before = desktop_dpi();
  driver.set_restore([&driver, dpi_before] {
    set_desktop_dpi(driver, dpi_before);
    put_file(driver, user_settings_file(), "");
  });
  set_desktop_dpi(driver, 192);
  put_file(driver, user_settings_file(), "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=1\r\n");
  Process p(driver, L"/s");
  HWND window = wait_for_saver(driver, p);
  const RECT r = expect_covers_screen(driver, window);
  gfx::Bitmap shown;
  RECT chick{};
  // A frame caught while the window is still black, or the first frame drawn, is passed over.
  const bool seen = wait_until([&] {
    shown = screen_pixels(r);
    chick = lit_bounds(shown);
    return chick.right > chick.left && chick.bottom > chick.top;
  });
  if (!seen) driver.fail("no chick was shown: " + window_state(p, window));
  const int width = chick.right - chick.left, height = chick.bottom - chick.top;
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " at (" +
                           std::to_string(chick.left) + ", " + std::to_string(chick.top) + ")";
  driver.expect(width <= 64 && height <= 64 && std::max(width, height) > 40,
                "a chick of scale 2 expected, lit " + size);
  const POINT odd = outside_2x2_blocks(shown);
  driver.expect(odd.x < 0, "a pixel outside the 2 x 2 blocks at (" + std::to_string(odd.x) + ", " +
                               std::to_string(odd.y) + "); the chick: " + size);
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  driver.expect(p.exit_code("key") == 0, "a key ends the saver with 0");
  driver.restore();
  driver.expect(desktop_dpi() == dpi_before, "LogPixels is as it was");
}

}  // namespace

std::vector<Case> saver_cases() {
  return {
      {L"saver_window_and_keys", saver_window_and_keys}, {L"saver_click", saver_click},
      {L"saver_draws_stars", saver_draws_stars},         {L"saver_desktop_snapshot", saver_desktop_snapshot},
      {L"saver_scaled_dpi", saver_scaled_dpi},
  };
}

}  // namespace mirte::win32_driver
