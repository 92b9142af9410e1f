// Which settings file the saver reads, and the files it must refuse: read by the saver's first frame,
// and left as they are by the dialog's OK.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog.h"
#include "driver.h"
#include "settings_files.h"

namespace mirte::win32_driver {

namespace {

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
gfx::Bitmap first_saver_frame(Driver& driver, const std::string& what) {
  Process p(driver, L"/s");
  HWND window = wait_for_saver(driver, p);
  RECT r{};
  GetWindowRect(window, &r);
  gfx::Bitmap shown;
  if (!wait_until([&] { return count_not_black(shown = screen_pixels(r)) > 0; }))
    driver.fail(what + ": no frame was shown: " + window_state(p, window));
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  driver.expect(p.exit_code("key") == 0, what + ": a key ends the saver with 0");
  return shown;
}

void settings_read(Driver& driver) {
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
    put_file(driver, user_settings_file(), row.user);
    put_file(driver, windows_settings_file(), row.windows);
    // The first frame shown has the chick in it.
    const gfx::Bitmap shown = first_saver_frame(driver, row.name);
    driver.expect(
        one_chick_on_black(shown) == row.black,
        std::string(row.name) + (row.black ? ": one chick on black expected" : ": the stars expected"));
  }
  put_file(driver, user_settings_file(), "");
  put_file(driver, windows_settings_file(), "");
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
void settings_refused(Driver& driver) {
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
    put_file(driver, windows_settings_file(), "");
    put_file(driver, path, row.bytes);
    if (row.folder) CreateDirectoryW(path.c_str(), nullptr);
    if (row.sparse_size != 0) {
      HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      LARGE_INTEGER end{};
      end.QuadPart = static_cast<LONGLONG>(row.sparse_size);
      driver.expect(SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f),
                    name + ": cannot grow the file");
      CloseHandle(f);
    }
    std::uint64_t size_before = 0;
    const std::string head_before = file_head(path, 2 * 1024 * 1024, size_before);

    const gfx::Bitmap shown = first_saver_frame(driver, name);
    driver.expect(
        one_chick_on_black(shown) != row.refused,
        name + (row.refused ? ": read although refused (one chick on black)" : ": not read (the stars)"));
    if (!row.refused) continue;

    Dialog d(driver);
    driver.expect_equal(d.count_label(), "15", name + ": the dialog's defaults");
    expect_ok_refused(d, "15", name);
    std::uint64_t size_after = 0;
    const std::string head_after = file_head(path, 2 * 1024 * 1024, size_after);
    driver.expect(size_after == size_before && head_after == head_before,
                  name + ": the file changed: " + std::to_string(size_before) + " bytes before, " +
                      std::to_string(size_after) + " after");
    if (row.folder) {
      driver.expect(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
                    name + ": the folder is left alone");
      RemoveDirectoryW(path.c_str());
    }
  }
  put_file(driver, path, "");
}

}  // namespace

std::vector<Case> settings_cases() {
  return {
      {L"settings_read", settings_read},
      {L"settings_refused", settings_refused},
  };
}

}  // namespace mirte::win32_driver
