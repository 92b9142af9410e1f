#include "settings/ini_file_store.h"

#include <vector>

#include "common/int_text.h"
#include "settings/ini_encoding.h"
#include "settings/ini_text.h"

namespace mirte::settings {
namespace {

// The values one reading found, as integers where they are integers.
class IniReader final : public SettingsReader {
 public:
  IniReader(std::span<const std::string_view> keys, std::vector<std::optional<std::string>> values)
      : m_keys(keys.begin(), keys.end()) {
    m_values.reserve(values.size());
    for (const auto& value : values) m_values.push_back(value ? parse_int32(*value) : std::nullopt);
  }

  std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == key) return m_values[i].value_or(default_value);
    }
    return default_value;
  }

 private:
  std::vector<std::string> m_keys;
  std::vector<std::optional<std::int32_t>> m_values;
};

}  // namespace

std::string write_error_message() {
  return std::string(kFileName) + " に書き込めません";
}

std::optional<std::string> read_settings_bytes(FileReader& file) {
  std::string bytes;
  if (file.read_all(bytes) == FileReader::ReadStatus::failed || bytes.size() > kMaxFileBytes)
    return std::nullopt;
  return bytes;
}

std::unique_ptr<SettingsReader> IniFileStore::open_for_reading(std::span<const std::string_view> keys) {
  const std::optional<IniFileText> file = decode_ini_file(read_settings_bytes(m_file).value_or(""));
  return std::make_unique<IniReader>(keys, ini_read_values(file ? file->text : "", kSection, keys));
}

std::optional<std::string> IniFileStore::write_integers(std::span<const KeyValue> values) {
  // An existing file we cannot read must not be replaced by one holding only our keys, nor one we do
  // not read as text get our keys in another encoding.
  const std::optional<std::string> old_bytes = read_settings_bytes(m_file);
  std::optional<IniFileText> file = decode_ini_file(old_bytes.value_or(""));
  if (!old_bytes || !file) return write_error_message();
  for (const auto& [key, value] : values) {
    file->text = ini_write_value(file->text, kSection, key, int32_to_text(value), m_new_line);
  }
  const std::string bytes = encode_ini_file(*file);
  // A file we would refuse to read back is not written either.
  if (bytes.size() > kMaxFileBytes || !m_file.replace_all(bytes)) return write_error_message();
  return std::nullopt;
}

}  // namespace mirte::settings
