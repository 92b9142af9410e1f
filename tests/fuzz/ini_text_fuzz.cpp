// The settings file's text: any bytes as a settings file. Reads agree with the reference reader;
// writes of the three keys equal the reference writer's, keep every other byte, use the file's
// line-end style, keep its encoding, and read back as the written values, also through the store.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/int_text.h"
#include "reference.h"
#include "settings/ini_encoding.h"
#include "settings/ini_file_store.h"
#include "settings/ini_text.h"

namespace {

using namespace mirte;
using namespace mirte::settings;

// A file held in memory, as the store sees one.
class MemoryFile final : public FileAccess {
 public:
  explicit MemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}
  ReadStatus read_all(std::string& into) override {
    into = m_bytes;
    return ReadStatus::ok;
  }
  bool replace_all(std::string_view bytes) override {
    m_bytes = bytes;
    return true;
  }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// Values to write, picked by a hash of the input: the edges and everything in between.
std::array<std::int32_t, 3> values_for(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  const std::int32_t edges[] = {0, 1, -1, 170, INT32_MIN, INT32_MAX, 15, 300};
  std::array<std::int32_t, 3> values{};
  for (auto& v : values) {
    v = (hash & 1) ? edges[(hash >> 1) & 7] : static_cast<std::int32_t>(hash);
    hash = hash * 2654435761u + 1;
  }
  return values;
}

// Some (section, key) pairs the text names, to check that writing ours leaves them as they read.
std::vector<std::pair<std::string, std::string>> names_in(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  for (const auto& line : fuzz::ref_lines(text)) {
    const fuzz::RefParsed parsed = fuzz::ref_parse_line(text, line);
    if (parsed.kind == fuzz::RefParsed::header) section = parsed.name;
    if (parsed.kind == fuzz::RefParsed::key) names.emplace_back(section, parsed.name);
    if (names.size() == 6) break;
  }
  return names;
}

bool is_ours(std::string_view section, std::string_view key) {
  if (!fuzz::ref_same_name(section, kSection)) return false;
  for (auto k : kKeys) {
    if (fuzz::ref_same_name(key, k)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<IniFileText> decoded = decode_ini_file(bytes);
  // Bytes the store refuses (a NUL without a UTF-16 mark) still try the text functions as they are.
  const IniFileText file = decoded.value_or(IniFileText{IniEncoding::bytes, bytes, ""});
  FUZZ_CHECK(decoded.has_value() == (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                                     bytes.find('\0') == std::string::npos));
  FUZZ_CHECK(!decoded || encode_ini_file(file) == bytes);

  // Reading: each key alone and all at once agree with the reference.
  const auto together = ini_read_values(file.text, kSection, kKeys);
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    FUZZ_CHECK(ini_read_value(file.text, kSection, kKeys[i]) ==
               fuzz::ref_read_value(file.text, kSection, kKeys[i]));
    FUZZ_CHECK(together[i] == fuzz::ref_read_value(file.text, kSection, kKeys[i]));
  }
  const auto others = names_in(file.text);
  for (const auto& [section, key] : others) {
    FUZZ_CHECK(ini_read_value(file.text, section, key) == fuzz::ref_read_value(file.text, section, key));
  }

  // Writing, one key after the other as the store does.
  const auto values = values_for(bytes);
  const std::string style = fuzz::ref_line_style(file.text, "\n");
  std::string text = file.text;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const std::string value = int32_to_text(values[i]);
    const std::string next = ini_write_value(text, kSection, kKeys[i], value);
    FUZZ_CHECK(next == fuzz::ref_write_value(text, kSection, kKeys[i], value));
    FUZZ_CHECK(fuzz::ref_line_style(next, "\n") == style);
    // Every byte of the old text is still there in order, around one changed stretch: either the old
    // value of this key replaced by the new one, or one new stretch of our lines in the file's style.
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < next.size() && text[prefix] == next[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() && suffix < next.size() &&
           text[text.size() - 1 - suffix] == next[next.size() - 1 - suffix]) {
      ++suffix;
    }
    if (ini_read_value(text, kSection, kKeys[i])) {
      const std::size_t kept = std::min(suffix, std::min(text.size(), next.size()) - prefix);
      const std::string_view removed = std::string_view(text).substr(prefix, text.size() - prefix - kept);
      const std::string_view added = std::string_view(next).substr(prefix, next.size() - prefix - kept);
      FUZZ_CHECK(removed.find_first_of("\r\n") == std::string_view::npos);
      FUZZ_CHECK(added.find_first_of("\r\n") == std::string_view::npos);
    } else {
      FUZZ_CHECK(next.size() > text.size() && prefix + suffix >= text.size());
      // The stretch may sit anywhere its bytes allow; one such place must show only whole line endings.
      bool whole_endings = false;
      for (std::size_t at = text.size() - std::min(suffix, text.size()); at <= prefix && !whole_endings;
           ++at) {
        std::string added = next.substr(at, next.size() - text.size());
        for (std::size_t e; (e = added.find(style)) != std::string::npos;) added.erase(e, style.size());
        whole_endings = added.find_first_of("\r\n") == std::string::npos;
      }
      FUZZ_CHECK(whole_endings);
    }
    text = next;
  }
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const auto read = ini_read_value(text, kSection, kKeys[i]);
    FUZZ_CHECK(read == int32_to_text(values[i]));
    FUZZ_CHECK(parse_int32(*read) == values[i]);
  }
  for (const auto& [section, key] : others) {
    if (!is_ours(section, key)) {
      FUZZ_CHECK(ini_read_value(text, section, key) == ini_read_value(file.text, section, key));
    }
  }

  // The same through the store: the file keeps its encoding and reads back as written.
  MemoryFile memory(bytes);
  IniFileStore store(memory);
  const std::array<KeyValue, 3> written{
      {{kKeys[0], values[0]}, {kKeys[1], values[1]}, {kKeys[2], values[2]}}};
  const auto error = store.write_integers(written);
  if (bytes.size() > kMaxFileBytes || !decoded) {
    FUZZ_CHECK(error && memory.bytes() == bytes);
    FUZZ_CHECK(read_settings(store, Settings{7, 7, 7}) == (Settings{7, 7, 7}));
    return 0;
  }
  FUZZ_CHECK(!error);
  const std::optional<IniFileText> after = decode_ini_file(memory.bytes());
  FUZZ_CHECK(after && after->encoding == file.encoding);
  FUZZ_CHECK(after->odd_byte == file.odd_byte);
  FUZZ_CHECK(after->text == text);
  FUZZ_CHECK(read_settings(store, Settings{7, 7, 7}) == (Settings{values[0], values[1], values[2]}));
  return 0;
}
