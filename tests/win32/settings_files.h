// The settings files as the cases set them up and check them: written, deleted and read back on disk.
#pragma once

#include <string>

#include "driver.h"

namespace mirte::win32_driver {

// The settings file in the user's AppData folder, and the old one in the Windows folder.
std::wstring user_settings_file();
std::wstring windows_settings_file();

// Writes the settings file `path` with the text `ini`; empty text deletes it. An empty folder in its
// place (a case that failed before removing its own) goes too.
void put_file(Driver& driver, const std::wstring& path, const std::string& ini);

// A file's bytes, "<missing>" when it cannot be opened.
std::string read_file(const std::wstring& path);

// The settings file's bytes are `want`, compared byte for byte (a failure spells out line ends, NULs
// and the bytes beyond ASCII).
void expect_file(Driver& driver, const std::wstring& path, const std::string& want, const std::string& what);

// The bytes of ASCII text as UTF-16, little- or big-endian, without a byte-order mark.
std::string utf16_bytes(const std::string& ascii, bool big_endian = false);

}  // namespace mirte::win32_driver
