// The module's one exported name; everything else in it stays inside (-fvisibility=hidden and
// --exclude-libs), so its copies of the settings code never stand in for the program's.
#include "platform/x11/dialog/module.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/module_note.h"
#include "platform/x11/dialog/error_box.h"
#include "platform/x11/dialog/settings_dialog.h"

namespace {

using mirte::x11::dialog_text;
using mirte::x11::text_view;

// The build this module comes from, read by the program from the file before it loads it. Notes are
// packed at 4 bytes: the compiler would align a record of this size to 16.
[[gnu::used, gnu::section(".note.mirte")]] alignas(4) constexpr auto kVersionNote =
    mirte::linux_only::module_version_note(MIRTE_VERSION);

// The program's settings file, through the calls it hands the module.
class ProgramStore final : public mirte::settings::SettingsStore {
 public:
  explicit ProgramStore(const MirteSettingsCalls& calls) : m_calls(calls) {}

  std::unique_ptr<mirte::settings::SettingsReader> open_for_reading(
      std::span<const std::string_view> keys) override {
    std::vector<MirteText> names;
    for (const std::string_view key : keys) names.push_back(dialog_text(key));
    return std::make_unique<Reading>(m_calls,
                                     m_calls.begin_reading(m_calls.context, names.data(), names.size()));
  }

  std::optional<std::string> write_integers(std::span<const mirte::settings::KeyValue> values) override {
    std::vector<MirteText> keys;
    std::vector<std::int32_t> numbers;
    for (const auto& [key, value] : values) {
      keys.push_back(dialog_text(key));
      numbers.push_back(value);
    }
    const MirteText error = m_calls.write_integers(m_calls.context, keys.data(), numbers.data(), keys.size());
    if (!error.data) return std::nullopt;
    return std::string(text_view(error));
  }

 private:
  class Reading final : public mirte::settings::SettingsReader {
   public:
    Reading(const MirteSettingsCalls& calls, void* reading) : m_calls(calls), m_reading(reading) {}
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() override { m_calls.end_reading(m_reading); }

    std::int32_t read_integer(std::string_view key, std::int32_t default_value) override {
      return m_calls.read_integer(m_reading, dialog_text(key), default_value);
    }

   private:
    const MirteSettingsCalls& m_calls;
    void* m_reading;
  };

  const MirteSettingsCalls& m_calls;
};

// The program's link operations, through the calls it hands the module.
class ProgramLinks final : public mirte::settings::LinkOperations {
 public:
  explicit ProgramLinks(const MirteLinkCalls& calls) : m_calls(calls) {}

  bool open_with_desktop(std::string_view address) override {
    return m_calls.open_with_desktop(m_calls.context, dialog_text(address)) != 0;
  }

  std::optional<std::string> handler_command(mirte::settings::LinkHandler handler) override {
    const int which = handler == mirte::settings::LinkHandler::mail ? MIRTE_LINK_MAIL : MIRTE_LINK_WEB_PAGE;
    const MirteText command = m_calls.handler_command(m_calls.context, which);
    if (!command.data) return std::nullopt;
    return std::string(text_view(command));
  }

  void launch(std::string_view command_line) override {
    m_calls.launch(m_calls.context, dialog_text(command_line));
  }

 private:
  const MirteLinkCalls& m_calls;
};

int run_settings_dialog(const MirteSettingsCalls* settings, const MirteLinkCalls* links) {
  ProgramStore store(*settings);
  ProgramLinks operations(*links);
  mirte::x11::SettingsDialog dialog;
  return dialog.run(store, operations);
}

void show_error_box(Display* display, MirteText title, MirteText text) {
  mirte::x11::show_error_box(display, text_view(title), text_view(text));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) MirteDialogModule mirte_dialog_module(void) {
  return {.run_settings_dialog = &run_settings_dialog, .show_error_box = &show_error_box};
}
