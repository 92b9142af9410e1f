#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirte::settings {

// How a settings file's bytes hold its text: as they are, as UTF-8 after a byte-order mark (editors
// write these), or as UTF-16 after its byte-order mark: little-endian (Windows writes these) or
// big-endian (an editor's other choice).
enum class IniEncoding { bytes, utf8_bom, utf16le, utf16be };

// A settings file's text in the one form the INI text functions read. UTF-16 code units each become
// their own UTF-8 sequence (lone surrogates too), so every ASCII character reads as itself, no other
// unit looks like one, and encoding the text again gives back exactly the file's bytes.
struct IniFileText {
  IniEncoding encoding = IniEncoding::bytes;
  std::string text;
  std::string odd_byte;  // UTF-16 only: a last byte that makes no whole unit, kept at the end
};

// Nothing for bytes without a UTF-16 mark that hold a NUL: UTF-16 without its mark (or no text at
// all), which the Windows profile functions refuse too. Text added to such a file would land in it as
// 8-bit text, a file of two encodings.
std::optional<IniFileText> decode_ini_file(std::string_view bytes);

// The file's bytes for `file`: its mark, then its text in its encoding. Text the INI functions added
// is ASCII, so it lands in the file's own encoding.
std::string encode_ini_file(const IniFileText& file);

// Whether a settings file's bytes survive the Windows profile functions, which read the whole file as
// text and write all of it back around a changed key: false for anything they would drop or change.
// That is a file decode_ini_file refuses; after a UTF-16 mark, an odd last byte or a zero unit; after a
// UTF-8 mark, bytes that are not UTF-8; and 8-bit text without a mark that
// `code_page_takes` (the system's code page) refuses.
bool kept_by_profile_functions(std::string_view bytes, bool (*code_page_takes)(std::string_view) = nullptr);

}  // namespace mirte::settings
