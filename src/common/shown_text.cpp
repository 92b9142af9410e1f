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

// C0 and C1 controls and DEL: line breaks, escapes and the like.
bool is_control(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return first < 0x20 || first == 0x7F;
  return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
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
    if (length == 0 || is_control(character)) {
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
