#pragma once

#include <string>
#include <string_view>

namespace mirte::settings {

// How a settings file's bytes hold its text: as they are, as UTF-8 after a byte-order mark (editors
// write these), or as UTF-16LE after its byte-order mark (Windows writes these).
enum class IniEncoding { bytes, utf8_bom, utf16le };

// A settings file's text in the one form the INI text functions read. UTF-16 code units each become
// their own UTF-8 sequence (lone surrogates too), so every ASCII character reads as itself, no other
// unit looks like one, and encoding the text again gives back exactly the file's bytes.
struct IniFileText {
  IniEncoding encoding = IniEncoding::bytes;
  std::string text;
  std::string odd_byte;  // UTF-16LE only: a last byte that makes no whole unit, kept at the end
};

IniFileText decode_ini_file(std::string_view bytes);

// The file's bytes for `file`: its mark, then its text in its encoding. Text the INI functions added
// is ASCII, so it lands in the file's own encoding.
std::string encode_ini_file(const IniFileText& file);

}  // namespace mirte::settings
