// The program file itself: its version information and its icon, as the system's shell reads them.
// The release's cases run these two on the release's mirte.scr too (release_tests.cmake).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver.h"
#include "pictures.h"

namespace mirte::win32_driver {

namespace {

// The length of -1 makes the call read up to the terminating NUL and convert that too, so the text
// must be NUL-terminated and fit in 1024 bytes of UTF-8, terminator included.
std::string utf8_of(const wchar_t* text) {
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

// The version information: one block in English and one in Japanese, each with the version CMake
// gives, the LICENSE's copyright line, the product's name and a description that says what it is.
void version_info(Driver& driver) {
  // A size of 0 is the call's failure result, so the error code is read right after it.
  const DWORD size = GetFileVersionInfoSizeW(driver.scr().c_str(), nullptr);
  if (size == 0) driver.fail("no version information: error " + std::to_string(GetLastError()));
  std::vector<char> data(size);
  // The pointers VerQueryValueW hands out below point into this buffer, so it must stay alive and
  // unresized until the last value is read.
  driver.expect(GetFileVersionInfoW(driver.scr().c_str(), 0, size, data.data()) != 0,
                "the version information reads");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  driver.expect(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed,
                "the fixed version information");
  // Each DWORD packs two 16-bit parts, the high word first: dwFileVersionMS of 0x00010002 gives
  // "1.2", and dwFileVersionLS adds the last two numbers in the same way.
  const std::string fixed_version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionLS));
  driver.expect_equal(fixed_version, MIRTE_VERSION_QUAD, "FILEVERSION");
  struct Translation {
    WORD language, code_page;
  };
  Translation* translations = nullptr;
  driver.expect(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &length),
                "a translation list");
  std::vector<std::string> listed;
  // For this query the length is in bytes, and a pair of WORDs takes 4 of them, so two
  // translations come back as 8.
  for (UINT i = 0; i < length / sizeof(Translation); ++i) {
    char code[16];
    // Four hex digits for each half, padded with zeros, give the block name used under
    // StringFileInfo: language 0x0409 with code page 0x04B0 becomes "040904B0".
    std::snprintf(code, sizeof code, "%04X%04X", translations[i].language, translations[i].code_page);
    listed.push_back(code);
  }
  // Sorted so that the order of the blocks in the resource does not matter. With any number of
  // blocks but two, the comparison below shows the count instead of the names.
  std::sort(listed.begin(), listed.end());
  driver.expect_equal(
      listed.size() == 2 ? listed[0] + " " + listed[1] : std::to_string(listed.size()) + " blocks",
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
    // The block name is eight characters long, and block and key are ASCII, so widening them char
    // by char is enough. The first row asks for \StringFileInfo\040904B0\ProductName.
    const std::wstring query = L"\\StringFileInfo\\" + std::wstring(row.block, row.block + 8) + L"\\" +
                               std::wstring(row.key, row.key + std::strlen(row.key));
    wchar_t* value = nullptr;
    const std::string what = std::string(row.block) + " " + row.key;
    if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
      driver.fail(what + " is missing");
    const std::string got = utf8_of(value);
    if (!row.want.empty()) {
      driver.expect_equal(got, row.want, what);
    } else {
      // The size is in UTF-8 bytes, not characters: 5 for the name plus 8 means that at least 14
      // bytes are needed. A kana takes three bytes, so Japanese text gets there with fewer
      // characters.
      driver.expect(got.size() > std::string("mirte").size() + 8,
                    what + " says what it is: got [" + got + "]");
      descriptions[row.block] = got;
    }
  }
  driver.expect(descriptions["040904B0"].find("screen saver") != std::string::npos,
                "the English description says screen saver: [" + descriptions["040904B0"] + "]");
  driver.expect(descriptions["041104B0"].find("スクリーンセーバー") != std::string::npos,
                "the Japanese description says スクリーンセーバー: [" + descriptions["041104B0"] + "]");
}

// The program icon: 16, 24, 32, 48, 64 and 256 px, each the dialog's 16 or 32 px picture enlarged
// by a whole factor, nearest neighbour (24 px: the 16 px picture centred on a transparent square).
void icon_images(Driver& driver) {
  // Opened as data, the program's resources can be found and read without any of its code running.
  HMODULE module = LoadLibraryExW(driver.scr().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) driver.fail("cannot open the program as a data file: error " + std::to_string(GetLastError()));
  HRSRC group_resource = FindResourceW(module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
  driver.expect(group_resource != nullptr, "icon group 1");
  // LockResource gives a pointer into the mapped module, with nothing to free, but it is good only
  // until FreeLibrary at the end.
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, group_resource)));
  // The group starts with three WORDs (reserved, type, count), so the count is at byte 4 and the
  // entries begin at byte 6.
  const WORD count = *reinterpret_cast<const WORD*>(group + 4);
  // How an icon size is made from a dialog picture: size = source * factor + 2 * border. So 24 is
  // 16 * 1 + 2 * 4, and 256 is 32 * 8 with no border.
  struct Expected {
    int source, factor, border;
  };
  const std::map<int, Expected> expected = {{16, {16, 1, 0}}, {24, {16, 1, 4}}, {32, {32, 1, 0}},
                                            {48, {16, 3, 0}}, {64, {32, 2, 0}}, {256, {32, 8, 0}}};
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    // Entries are 14 bytes each, so the second starts at byte 20; the id in its last two bytes
    // names the RT_ICON resource that holds the image.
    const BYTE* entry = group + 6 + 14 * i;  // width, height, colours, reserved, planes, bits, bytes, id
    // The width is a single byte, which cannot hold 256; the format writes 0 for it.
    const int size = entry[0] == 0 ? 256 : entry[0];
    const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
    sizes.push_back(size);
    const auto found = expected.find(size);
    if (found == expected.end()) driver.fail("an icon of " + std::to_string(size) + " px");
    HRSRC image_resource = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_ICON));
    driver.expect(image_resource != nullptr, "the icon image " + std::to_string(id));
    // TRUE asks for an icon rather than a cursor. The entry's own size is passed, since the pixels
    // are compared one for one below and scaling would change them.
    HICON icon = CreateIconFromResourceEx(
        static_cast<BYTE*>(LockResource(LoadResource(module, image_resource))),
        SizeofResource(module, image_resource), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    if (!icon)
      driver.fail("the " + std::to_string(size) +
                  " px image does not load: " + std::to_string(GetLastError()));
    // GetIconInfo makes new bitmaps for the colours and the mask; they belong to the caller and
    // are deleted separately from the icon.
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAPINFO bitmap_info{};
    // The negative height asks for rows from the top down, so y counts as it does in the picture.
    // At 32 bits a pixel the rows have no padding, and pixel (x, y) is at y * size + x.
    bitmap_info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> colour(static_cast<std::size_t>(size) * size), mask(colour.size());
    HDC dc = GetDC(nullptr);
    driver.expect(GetDIBits(dc, info.hbmColor, 0, size, colour.data(), &bitmap_info, DIB_RGB_COLORS) == size,
                  "the colour bits of the " + std::to_string(size) + " px image");
    // GetDIBits takes the header as writable and may fill in fields, so the second call starts
    // from a fresh one.
    bitmap_info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    driver.expect(GetDIBits(dc, info.hbmMask, 0, size, mask.data(), &bitmap_info, DIB_RGB_COLORS) == size,
                  "the mask bits of the " + std::to_string(size) + " px image");
    ReleaseDC(nullptr, dc);
    const Expected& e = found->second;
    const gfx::XpmPicture picture = mirte::resources::dialog_icon(e.source);
    int wrong = 0;
    std::string first_wrong;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Maps the icon pixel back to its source pixel: at 48 px, x = 47 gives 47 / 3 = 15, the
        // last column of 16. At 24 px, x = 20 gives 16, which is already in the right border.
        const int sx = (x - e.border) / e.factor, sy = (y - e.border) / e.factor;
        // Must be settled before the picture is indexed: in the border sx and sy can be negative
        // or past the edge, and the && on the next line then skips the lookup.
        const bool inside = x >= e.border && y >= e.border && sx < e.source && sy < e.source;
        const bool opaque = inside && picture.opaque[static_cast<std::size_t>(sy * e.source + sx)] != 0;
        const DWORD got = colour[static_cast<std::size_t>(y * size + x)];
        // Transparent: alpha 0 and the AND mask set (white in its DIB).
        const bool got_opaque =
            (got >> 24) == 0xFF && (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) == 0;
        // A pixel with partial alpha, or whose alpha and mask disagree, is neither opaque nor
        // clear and so counts as wrong whatever is wanted.
        const bool got_clear =
            (got >> 24) == 0 && (mask[static_cast<std::size_t>(y * size + x)] & 0xFFFFFF) != 0;
        // The colour is compared only where the picture is opaque; under a clear pixel the colour
        // bits are ignored.
        const bool right = opaque ? got_opaque && (got & 0xFFFFFF) == picture.bitmap.at(sx, sy) : got_clear;
        // The count goes up for each wrong pixel, but only the first is described, as wrong++
        // yields 0 just once.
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
    if (wrong)
      driver.fail(std::to_string(size) + " px: " + std::to_string(wrong) + " pixels differ, first " +
                  first_wrong);
  }
  // Unknown sizes were reported in the loop; this comparison also catches a missing size and a
  // repeated one, since two 16 px entries would list as "16 16 24 ...".
  std::sort(sizes.begin(), sizes.end());
  std::string listed;
  for (int size : sizes) listed += (listed.empty() ? "" : " ") + std::to_string(size);
  driver.expect_equal(listed, "16 24 32 48 64 256", "the icon's sizes");
  FreeLibrary(module);
}

}  // namespace

std::vector<Case> resource_cases() {
  return {
      {L"version_info", version_info},
      {L"icon_images", icon_images},
  };
}

}  // namespace mirte::win32_driver
