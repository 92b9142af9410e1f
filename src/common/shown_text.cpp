#include "common/shown_text.h"

namespace mirte {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (shortest form, no surrogates,
// at most U+10FFFF), or 0 when it is none.
std::size_t sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The code point of a well-formed sequence of `length` bytes at the start of `text`.
char32_t code_point(std::string_view text, std::size_t length) {
  // The lead byte's payload: 7 bits alone, 5, 4 or 3 bits before 1, 2 or 3 continuation bytes.
  char32_t code = static_cast<unsigned char>(text[0]) & (0x7Fu >> (length == 1 ? 0 : length));
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return code;
}

// Format characters (Unicode 15.1's general category Cf): invisible, yet they reorder the text around them
// (the bidirectional embeddings, overrides and isolates, U+061C, U+200E and U+200F), join or split it
// (U+200B to U+200D, U+2060 to U+2064, U+FEFF) or hide in it (tags), so a quoted text could show
// something other than what it holds.
constexpr struct {
  char32_t first, last;
} kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// What a message must not show as it is: C0 and C1 controls and DEL (line breaks, escapes and the
// like) and the format characters.
bool is_hidden(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return true;
  for (const auto& range : kFormatCharacters)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t max_characters) {
  std::string shown;
  std::size_t count = 0;
  std::size_t kept_size = 0;  // the size of `shown` when it held max_characters - 1 characters
  for (std::size_t i = 0; i < text.size();) {
    if (count == max_characters) {
      shown.resize(kept_size);
      if (max_characters > 0) shown += kCutMark;
      return shown;
    }
    const std::size_t length = sequence_length(text.substr(i));
    const std::string_view character = text.substr(i, length ? length : 1);
    if (length == 0 || is_hidden(code_point(character, length))) {
      shown += '?';
    } else {
      shown += character;
    }
    i += character.size();
    ++count;
    if (count + 1 == max_characters) kept_size = shown.size();
  }
  return shown;
}

std::vector<std::string> shown_lines(std::string_view text, std::size_t max_characters,
                                     std::size_t max_lines) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (lines.size() + 1 == max_lines && end != std::string_view::npos) {
      lines.emplace_back(kCutMark);
      break;
    }
    lines.push_back(
        shown_text(text.substr(start, end == std::string_view::npos ? end : end - start), max_characters));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string error_line(std::string_view title, std::string_view text) {
  std::string line = shown_text(title, kBoxLineCharacters) + ":";
  for (const std::string& part : shown_lines(text)) line += " " + part;
  return line;
}

}  // namespace mirte
