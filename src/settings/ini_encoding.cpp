/*
 * Turns a settings file's bytes into text that byte-wise INI code can search and edit, and turns
 * that text back into bytes. Decoding picks the encoding from the leading mark, strips the mark
 * and widens UTF-16 unit by unit; encoding puts the same mark back and reverses each step, so an
 * unedited file comes out byte for byte the same. The last function decodes first and then applies
 * a stricter test for each encoding, since text that round-trips here may still not survive the
 * Windows profile functions.
 */
#include "settings/ini_encoding.h"

#include <cstdint>

namespace mirte::settings {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Surrogates are not paired: each half becomes its own three-byte sequence, so a lone half
// survives the round trip. Unit 0x3042 gives E3 81 82.
void append_unit(std::string& out, std::uint16_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

void append_unit_bytes(std::string& out, std::uint16_t unit, bool big_endian) {
  const auto low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

// The next unit of text made by append_unit; a byte that starts no such sequence stands for itself.
std::uint16_t next_unit(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // The bounds test comes first, so a sequence cut off by the end of the text is never read past
  // it.
  const auto continues = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const std::uint8_t lead = byte(pos);
  if ((lead & 0xE0) == 0xC0 && continues(pos + 1)) {
    const auto unit = static_cast<std::uint16_t>(((lead & 0x1F) << 6) | (byte(pos + 1) & 0x3F));
    pos += 2;
    return unit;
  }
  if ((lead & 0xF0) == 0xE0 && continues(pos + 1) && continues(pos + 2)) {
    const auto unit = static_cast<std::uint16_t>(((lead & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) |
                                                 (byte(pos + 2) & 0x3F));
    pos += 3;
    return unit;
  }
  pos += 1;
  return lead;
}

}  // namespace

std::optional<IniFileText> decode_ini_file(std::string_view bytes) {
  IniFileText file;
  const bool utf16 = bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark);
  // The mark has to be tested before the NUL, because ASCII characters in UTF-16 hold a zero byte
  // each.
  if (!utf16 && bytes.find('\0') != std::string_view::npos) return std::nullopt;
  if (bytes.starts_with(kUtf8Mark)) {
    file.encoding = IniEncoding::utf8_bom;
    file.text = bytes.substr(kUtf8Mark.size());
  } else if (utf16) {
    const bool big_endian = bytes.starts_with(kUtf16BeMark);
    file.encoding = big_endian ? IniEncoding::utf16be : IniEncoding::utf16le;
    bytes.remove_prefix(kUtf16LeMark.size());
    // A unit takes at most three bytes of text, so this never needs to grow.
    file.text.reserve(bytes.size() / 2 * 3);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<std::uint8_t>(bytes[i]),
                 second = static_cast<std::uint8_t>(bytes[i + 1]);
      append_unit(file.text,
                  static_cast<std::uint16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
    }
    // After an even number of bytes i equals the size and this is empty; otherwise it is the one
    // byte left over.
    file.odd_byte = bytes.substr(i);
  } else {
    file.text = bytes;
  }
  return file;
}

std::string encode_ini_file(const IniFileText& file) {
  switch (file.encoding) {
    case IniEncoding::bytes:
      return file.text;
    case IniEncoding::utf8_bom:
      return std::string(kUtf8Mark) + file.text;
    case IniEncoding::utf16le:
    case IniEncoding::utf16be:
      break;
  }
  const bool big_endian = file.encoding == IniEncoding::utf16be;
  std::string out(big_endian ? kUtf16BeMark : kUtf16LeMark);
  // Each text byte yields at most one unit of two bytes, so this is an upper bound.
  out.reserve(out.size() + file.text.size() * 2 + file.odd_byte.size());
  for (std::size_t pos = 0; pos < file.text.size();)
    append_unit_bytes(out, next_unit(file.text, pos), big_endian);
  out += file.odd_byte;
  return out;
}

namespace {

// Strict UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(i);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      // C0 and C1 are left out below because they could only begin overlong forms of ASCII.
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // Catches what the lead byte alone lets through: E0 80 80 gives 0, below 0x800; ED A0 80 gives
    // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

bool kept_by_profile_functions(std::string_view bytes, bool (*code_page_takes)(std::string_view)) {
  const std::optional<IniFileText> file = decode_ini_file(bytes);
  if (!file) return false;
  switch (file->encoding) {
    case IniEncoding::utf16le:
    case IniEncoding::utf16be:
      // Only a zero unit decodes to a zero byte, so searching the text finds exactly those.
      return file->odd_byte.empty() && file->text.find('\0') == std::string::npos;
    case IniEncoding::utf8_bom:
      return is_utf8(file->text);
    case IniEncoding::bytes:
      break;
  }
  // Without a code page check, unmarked text that decoded is accepted as it is.
  return code_page_takes == nullptr || code_page_takes(file->text);
}

}  // namespace mirte::settings
