#include "settings/ini_text.h"

#include "common/text.h"

#include <vector>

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
  std::size_t content_end = 0;  // end of the text before "\r\n" or "\n"
  std::size_t end = 0;          // past the line ending, if any
  LineKind kind = LineKind::other;
  std::string_view name;        // section or key name, trimmed
  std::size_t value_begin = 0;  // key lines: the byte after '='
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const std::size_t nl = text.find('\n', pos);
    line.end = nl == std::string_view::npos ? text.size() : nl + 1;
    line.content_end = nl == std::string_view::npos ? text.size() : nl;
    if (nl != std::string_view::npos && line.content_end > line.begin && text[line.content_end - 1] == '\r') {
      --line.content_end;
    }
    pos = line.end;

    const std::string_view content = text.substr(line.begin, line.content_end - line.begin);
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
    lines.push_back(line);
  }
  return lines;
}

// The index range [first, last) of the lines inside the first section called `section`
// (after its header), or nothing.
struct SectionRange {
  std::size_t header = 0;
  std::size_t first = 0;
  std::size_t last = 0;
};

std::optional<SectionRange> find_section(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::section || !same_name(lines[i].name, section)) continue;
    SectionRange range{i, i + 1, i + 1};
    while (range.last < lines.size() && lines[range.last].kind != LineKind::section) ++range.last;
    return range;
  }
  return std::nullopt;
}

std::optional<std::size_t> find_key(const std::vector<Line>& lines, const SectionRange& range,
                                    std::string_view key) {
  for (std::size_t i = range.first; i < range.last; ++i) {
    if (lines[i].kind == LineKind::key && same_name(lines[i].name, key)) return i;
  }
  return std::nullopt;
}

std::string_view line_ending_of(std::string_view text, std::string_view fallback) {
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return fallback;
  return (nl > 0 && text[nl - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

}  // namespace

std::optional<std::string> ini_read_value(std::string_view text, std::string_view section,
                                          std::string_view key) {
  const std::vector<Line> lines = split_lines(text);
  const auto range = find_section(lines, section);
  if (!range) return std::nullopt;
  const auto index = find_key(lines, *range, key);
  if (!index) return std::nullopt;

  const Line& line = lines[*index];
  std::string_view value =
      trim_whitespace(text.substr(line.value_begin, line.content_end - line.value_begin));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.size() > kMaxValueLength) value = value.substr(0, kMaxValueLength);
  return std::string(value);
}

std::string ini_write_value(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view new_line) {
  const std::vector<Line> lines = split_lines(text);
  const std::string_view nl = line_ending_of(text, new_line);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);

  const auto range = find_section(lines, section);
  if (!range) {
    out.append(text);
    if (!out.empty() && out.back() != '\n') out.append(nl);
    out.append("[").append(section).append("]").append(nl);
    out.append(key).append("=").append(value).append(nl);
    return out;
  }

  if (const auto index = find_key(lines, *range, key)) {
    const Line& line = lines[*index];
    out.append(text.substr(0, line.value_begin));
    out.append(value);
    out.append(text.substr(line.content_end));
    return out;
  }

  // After the section's last non-blank line, so blank lines before the next section stay there.
  std::size_t after = range->header;
  for (std::size_t i = range->first; i < range->last; ++i) {
    if (!trim_whitespace(text.substr(lines[i].begin, lines[i].content_end - lines[i].begin)).empty())
      after = i;
  }
  const Line& anchor = lines[after];
  out.append(text.substr(0, anchor.end));
  if (anchor.end == anchor.content_end) out.append(nl);  // the anchor was the unterminated last line
  out.append(key).append("=").append(value).append(nl);
  out.append(text.substr(anchor.end));
  return out;
}

}  // namespace mirte::settings
