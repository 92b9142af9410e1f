#include "settings/ini_text.h"

#include "common/text.h"

namespace mirte::settings {
namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

enum class LineKind { other, section, key };

// One line of the file: where it lies in the text and what it holds.
struct Line {
  std::size_t begin = 0;        // first byte
  std::size_t content_end = 0;  // end of the text before the line ending
  std::size_t end = 0;          // past the line ending, if any
  LineKind kind = LineKind::other;
  std::string_view name;        // section or key name, trimmed
  std::size_t value_begin = 0;  // key lines: the byte after '='
};

// Walks the text one line at a time without keeping the lines, so a file of many short lines
// costs no more memory than a file of one long line.
class LineScanner {
 public:
  explicit LineScanner(std::string_view text) : m_text(text) {}

  // The next line, or false at the end of the text.
  bool next(Line& line) {
    if (m_pos >= m_text.size()) return false;
    line = Line{};
    line.begin = m_pos;
    const std::size_t nl = m_text.find_first_of("\r\n", m_pos);
    if (nl == std::string_view::npos) {
      line.content_end = line.end = m_text.size();
    } else {
      line.content_end = nl;
      line.end = m_text.substr(nl, 2) == "\r\n" ? nl + 2 : nl + 1;
    }
    m_pos = line.end;

    const std::string_view content = m_text.substr(line.begin, line.content_end - line.begin);
    const std::string_view body = trim_whitespace(content);
    if (!body.empty() && body.front() == '[') {
      // A header runs to the last ']' on the line; without one the line is neither header nor key.
      const std::size_t close = body.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        line.kind = LineKind::section;
        line.name = trim_whitespace(body.substr(1, close - 1));
      }
    } else if (const std::size_t eq = content.find('='); eq != std::string_view::npos) {
      line.kind = LineKind::key;
      line.name = trim_whitespace(content.substr(0, eq));
      line.value_begin = line.begin + eq + 1;
    }
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// Follows the scan into and out of the first section called `section`: only the lines after its
// header and before the next header are inside it.
class SectionTracker {
 public:
  explicit SectionTracker(std::string_view section) : m_section(section) {}

  // Takes the next line; false once the first such section has ended (nothing more to find).
  bool take(const Line& line) {
    if (line.kind != LineKind::section) return true;
    if (m_inside) return false;
    m_inside = same_name(line.name, m_section);
    m_found = m_found || m_inside;
    return true;
  }
  bool inside() const { return m_inside; }
  bool found() const { return m_found; }

 private:
  std::string_view m_section;
  bool m_inside = false;
  bool m_found = false;
};

std::string value_of(std::string_view text, const Line& line) {
  std::string_view value =
      trim_whitespace(text.substr(line.value_begin, line.content_end - line.value_begin));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.size() > kMaxValueLength) value = value.substr(0, kMaxValueLength);
  return std::string(value);
}

bool is_blank_line(std::string_view text, const Line& line) {
  return trim_whitespace(text.substr(line.begin, line.content_end - line.begin)).empty();
}

// The file's line-end style: that of its first line ending.
std::string_view line_ending_of(std::string_view text, std::string_view fallback) {
  const std::size_t nl = text.find_first_of("\r\n");
  if (nl == std::string_view::npos) return fallback;
  if (text.substr(nl, 2) == "\r\n") return "\r\n";
  return text[nl] == '\r' ? "\r" : "\n";
}

}  // namespace

std::vector<std::optional<std::string>> ini_read_values(std::string_view text, std::string_view section,
                                                        std::span<const std::string_view> keys) {
  std::vector<std::optional<std::string>> values(keys.size());
  std::size_t missing = keys.size();
  SectionTracker tracker(section);
  LineScanner scanner(text);
  Line line;
  while (missing > 0 && scanner.next(line) && tracker.take(line)) {
    if (!tracker.inside() || line.kind != LineKind::key) continue;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (values[i] || !same_name(line.name, keys[i])) continue;
      values[i] = value_of(text, line);
      --missing;
    }
  }
  return values;
}

std::optional<std::string> ini_read_value(std::string_view text, std::string_view section,
                                          std::string_view key) {
  return std::move(ini_read_values(text, section, std::span(&key, 1)).front());
}

std::string ini_write_value(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view new_line) {
  const std::string_view nl = line_ending_of(text, new_line);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);

  // The key's line if the section has it; else the section's last non-blank line (its header when
  // it has none), after which the key goes, so blank lines before the next section stay there.
  SectionTracker tracker(section);
  LineScanner scanner(text);
  Line line;
  Line anchor;
  while (scanner.next(line) && tracker.take(line)) {
    if (!tracker.inside()) continue;
    if (line.kind == LineKind::key && same_name(line.name, key)) {
      out.append(text.substr(0, line.value_begin));
      out.append(value);
      out.append(text.substr(line.content_end));
      return out;
    }
    if (line.kind == LineKind::section || !is_blank_line(text, line)) anchor = line;
  }

  if (!tracker.found()) {
    out.append(text);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(nl);
    out.append("[").append(section).append("]").append(nl);
    out.append(key).append("=").append(value).append(nl);
    return out;
  }
  if (anchor.end == anchor.content_end) {  // the anchor is the unterminated last line
    out.append(text).append(nl).append(key).append("=").append(value).append(nl);
    return out;
  }
  // The new line goes in before the anchor's own line ending, so whatever follows that ending (an
  // empty "\n" line after a "\r" file's key, say) is never joined to an ending of ours.
  out.append(text.substr(0, anchor.content_end));
  out.append(nl).append(key).append("=").append(value);
  out.append(text.substr(anchor.content_end));
  return out;
}

}  // namespace mirte::settings
