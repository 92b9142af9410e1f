#pragma once

// Plain reference implementations of the rules the fuzz targets check the program against. They are
// written from the rules as the headers state them, for clarity rather than speed, and share no code
// with the program.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::fuzz {

// Ends the run with a message; libFuzzer then saves the input that caused it.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}
#define FUZZ_CHECK(condition)                          \
  do {                                                 \
    if (!(condition)) ::mirte::fuzz::fail(#condition); \
  } while (false)

inline bool ref_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline std::string_view ref_trim(std::string_view s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && ref_blank(s[first])) ++first;
  while (last > first && ref_blank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

inline bool ref_same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

inline bool ref_hex_digit(char c, unsigned& value) {
  if (c >= '0' && c <= '9')
    value = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f')
    value = static_cast<unsigned>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    value = static_cast<unsigned>(c - 'A' + 10);
  else
    return false;
  return true;
}

// Integer text: spaces; then either an optional sign and decimal digits in the signed 32-bit range,
// or "$", "x", "X", "0x" or "0X" and hexadecimal digits fitting 32 bits (taken as signed). Leading
// zeros count for nothing; the value is judged by its significant digits.
inline std::optional<std::int32_t> ref_parse_int32(std::string_view text) {
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  std::size_t prefix = 0;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X'))
    prefix = 1;
  else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    prefix = 2;
  if (prefix > 0) {
    std::string_view digits = text.substr(prefix);
    if (digits.empty()) return std::nullopt;
    unsigned d = 0;
    for (char c : digits) {
      if (!ref_hex_digit(c, d)) return std::nullopt;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
      ref_hex_digit(c, d);
      value = value * 16 + d;
    }
    return static_cast<std::int32_t>(value);
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  if (text.size() > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : text) magnitude = magnitude * 10 + (c - '0');
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Decimal text of a value: "-" for negatives, no plus, no leading zeros.
inline std::string ref_int32_text(std::int32_t value) {
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v > 0);
  return negative ? "-" + digits : digits;
}

// --- Initialisation-file text -------------------------------------------------------------------

struct RefLine {
  std::size_t begin;
  std::size_t content_end;  // before the line ending
  std::size_t end;          // after it
};

// Lines end with "\r\n", "\n" or a lone "\r"; the last may have no ending.
inline std::vector<RefLine> ref_lines(std::string_view text) {
  std::vector<RefLine> lines;
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      std::size_t end = i + 1;
      if (text[i] == '\r' && end < text.size() && text[end] == '\n') ++end;
      lines.push_back({begin, i, end});
      begin = end;
      i = end;
    } else {
      ++i;
    }
  }
  if (begin < text.size()) lines.push_back({begin, text.size(), text.size()});
  return lines;
}

// A header: first non-blank '[', a ']' later on the line (the last one closes it); a key line: not
// starting with '[', holding '='.
struct RefParsed {
  enum { other, header, key } kind = other;
  std::string_view name;
  std::size_t equals = 0;  // key lines: offset of '=' in the text
};

inline RefParsed ref_parse_line(std::string_view text, const RefLine& line) {
  const std::string_view content = text.substr(line.begin, line.content_end - line.begin);
  const std::string_view body = ref_trim(content);
  RefParsed parsed;
  if (!body.empty() && body[0] == '[') {
    const std::size_t close = body.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      parsed.kind = RefParsed::header;
      parsed.name = ref_trim(body.substr(1, close - 1));
    }
    return parsed;
  }
  const std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return parsed;
  parsed.kind = RefParsed::key;
  parsed.name = ref_trim(content.substr(0, eq));
  parsed.equals = line.begin + eq;
  return parsed;
}

// Where `key` of the first section called `section` is, and where that section is.
struct RefFound {
  bool section = false;
  std::size_t header_line = 0;
  std::size_t last_nonblank_line = 0;  // in the section, the header when nothing else
  std::optional<std::size_t> key_line;
};

inline RefFound ref_find(std::string_view text, const std::vector<RefLine>& lines, std::string_view section,
                         std::string_view key) {
  RefFound found;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RefParsed parsed = ref_parse_line(text, lines[i]);
    if (parsed.kind == RefParsed::header) {
      if (inside) break;
      if (ref_same_name(parsed.name, section)) {
        inside = found.section = true;
        found.header_line = found.last_nonblank_line = i;
      }
      continue;
    }
    if (!inside) continue;
    if (parsed.kind == RefParsed::key && ref_same_name(parsed.name, key)) {
      found.key_line = i;
      return found;
    }
    if (!ref_trim(text.substr(lines[i].begin, lines[i].content_end - lines[i].begin)).empty()) {
      found.last_nonblank_line = i;
    }
  }
  return found;
}

// The value: blanks around it dropped, then one pair of matching enclosing quotes, then cut to 2047.
inline std::optional<std::string> ref_read_value(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  const auto lines = ref_lines(text);
  const RefFound found = ref_find(text, lines, section, key);
  if (!found.key_line) return std::nullopt;
  const RefLine& line = lines[*found.key_line];
  const std::size_t equals = ref_parse_line(text, line).equals;
  std::string value(ref_trim(text.substr(equals + 1, line.content_end - equals - 1)));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.size() > 2047) value.resize(2047);
  return value;
}

// The text's line-end style: its first line ending, else `fallback`.
inline std::string ref_line_style(std::string_view text, std::string_view fallback) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') return "\n";
    if (text[i] == '\r') return (i + 1 < text.size() && text[i + 1] == '\n') ? "\r\n" : "\r";
  }
  return std::string(fallback);
}

// Setting a key: its value text replaced; else a new line after the section's last non-blank line
// (before that line's own ending; at the end of an unterminated last line); else a new section at
// the end (after a line ending when the text does not end with one).
inline std::string ref_write_value(std::string_view text, std::string_view section, std::string_view key,
                                   std::string_view value) {
  const auto lines = ref_lines(text);
  const RefFound found = ref_find(text, lines, section, key);
  const std::string nl = ref_line_style(text, "\n");
  const std::string key_line = std::string(key) + "=" + std::string(value);
  const std::string before(text);
  if (found.key_line) {
    const RefLine& line = lines[*found.key_line];
    const std::size_t equals = ref_parse_line(text, line).equals;
    return before.substr(0, equals + 1) + std::string(value) + before.substr(line.content_end);
  }
  if (!found.section) {
    const bool ended = text.empty() || text.back() == '\n' || text.back() == '\r';
    return before + (ended ? "" : nl) + "[" + std::string(section) + "]" + nl + key_line + nl;
  }
  const RefLine& anchor = lines[found.last_nonblank_line];
  if (anchor.content_end == anchor.end) return before + nl + key_line + nl;
  return before.substr(0, anchor.content_end) + nl + key_line + before.substr(anchor.content_end);
}

}  // namespace mirte::fuzz
