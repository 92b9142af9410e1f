#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace mirte::settings {

inline constexpr std::string_view kFileName = "MIRTE03.INI";
inline constexpr std::string_view kSection = "MIRTE03";

// The three integers that tune the saver, stored under the keys "Speed", "Number" and "BkGround".
struct Settings {
  std::int32_t speed = 0;       // frame period in milliseconds
  std::int32_t count = 0;       // chicks in the flock
  std::int32_t background = 0;  // 0 star sky, 1 black, 2 desktop snapshot
  friend constexpr bool operator==(const Settings&, const Settings&) = default;
};

inline constexpr Settings kSaverDefaults{500, 20, 0};
inline constexpr Settings kDialogDefaults{170, 15, 0};

using KeyValue = std::pair<std::string_view, std::int32_t>;

// The keys of the section, in the order the program reads and writes them.
inline constexpr std::array<std::string_view, 3> kKeys{"Speed", "Number", "BkGround"};

// One reading of the settings file: the file was read once when it began, and each key's value
// comes from that one reading.
class SettingsReader {
 public:
  virtual ~SettingsReader() = default;
  // The key's value, or `default_value` when the file, section or key is missing or unreadable, the
  // value is not an integer, or the key was not among those the reading was opened for.
  virtual std::int32_t read_integer(std::string_view key, std::int32_t default_value) = 0;
};

// The settings file as the program uses it: readings of the keys of the section, and one write of
// several keys. Nothing is kept between uses.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Begins one use of the file for reading `keys`.
  virtual std::unique_ptr<SettingsReader> open_for_reading(std::span<const std::string_view> keys) = 0;
  // Writes the keys in order. Returns the error message on failure ("MIRTE03.INI に書き込めません").
  virtual std::optional<std::string> write_integers(std::span<const KeyValue> values) = 0;
};

// Reads Speed, Number and BkGround in that order with the given defaults, in one use of the file.
Settings read_settings(SettingsStore& store, const Settings& defaults);

}  // namespace mirte::settings
