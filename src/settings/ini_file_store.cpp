#include "settings/ini_file_store.h"

#include "common/int_text.h"
#include "settings/ini_text.h"

namespace mirte::settings {

std::string write_error_message() {
  return std::string(kFileName) + " に書き込めません";
}

std::int32_t IniFileStore::read_integer(std::string_view key, std::int32_t default_value) {
  std::string text;
  if (m_file.read_all(text) != FileAccess::ReadStatus::ok) return default_value;
  const auto value = ini_read_value(text, kSection, key);
  if (!value) return default_value;
  return parse_int32(*value).value_or(default_value);
}

std::optional<std::string> IniFileStore::write_integers(std::span<const KeyValue> values) {
  std::string text;
  // An existing file we cannot read must not be replaced by one holding only our keys.
  if (m_file.read_all(text) == FileAccess::ReadStatus::failed) return write_error_message();
  for (const auto& [key, value] : values) text = ini_write_value(text, kSection, key, int32_to_text(value));
  if (!m_file.replace_all(text)) return write_error_message();
  return std::nullopt;
}

}  // namespace mirte::settings
