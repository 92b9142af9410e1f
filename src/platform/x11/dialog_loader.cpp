#include "platform/x11/dialog_loader.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/shown_text.h"
#include "platform/linux/program_module.h"
#include "platform/x11/dialog/module.h"

namespace mirte::x11 {
namespace {

// What the module offers; nothing, with the reason in `why`, when it cannot be had. A module once
// loaded stays (its toolkit keeps state for the rest of the process): loading it again finds it.
std::optional<MirteDialogModule> dialog_module(std::string& why) {
  using Entry = MirteDialogModule (*)();
  const auto entry = reinterpret_cast<Entry>(linux_only::program_module_entry(
      MIRTE_DIALOG_MODULE_FILE, MIRTE_DIALOG_MODULE_ENTRY, MIRTE_VERSION, why));
  if (!entry) return std::nullopt;
  return entry();
}

// The program's settings file and link operations behind the C calls the module makes.
class ProgramCalls {
 public:
  ProgramCalls(settings::SettingsStore& store, settings::LinkOperations& links)
      : m_store(store), m_links(links) {}
  ProgramCalls(const ProgramCalls&) = delete;
  ProgramCalls& operator=(const ProgramCalls&) = delete;

  MirteSettingsCalls settings_calls() {
    return {this, &begin_reading, &read_integer, &end_reading, &write_integers};
  }
  MirteLinkCalls link_calls() { return {this, &open_with_desktop, &handler_command, &launch}; }

 private:
  static ProgramCalls& self(void* context) { return *static_cast<ProgramCalls*>(context); }

  // A text handed to the module, kept until the next one.
  MirteText keep(std::optional<std::string> text) {
    if (!text) return {nullptr, 0};
    m_text = std::move(*text);
    return dialog_text(m_text);
  }

  static void* begin_reading(void* context, const MirteText* keys, size_t count) {
    std::vector<std::string_view> names;
    for (size_t i = 0; i < count; ++i) names.push_back(text_view(keys[i]));
    return self(context).m_store.open_for_reading(names).release();
  }
  static int32_t read_integer(void* reading, MirteText key, int32_t default_value) {
    return static_cast<settings::SettingsReader*>(reading)->read_integer(text_view(key), default_value);
  }
  static void end_reading(void* reading) { delete static_cast<settings::SettingsReader*>(reading); }
  static MirteText write_integers(void* context, const MirteText* keys, const int32_t* values, size_t count) {
    std::vector<settings::KeyValue> written;
    for (size_t i = 0; i < count; ++i) written.emplace_back(text_view(keys[i]), values[i]);
    return self(context).keep(self(context).m_store.write_integers(written));
  }

  static int open_with_desktop(void* context, MirteText address) {
    return self(context).m_links.open_with_desktop(text_view(address)) ? 1 : 0;
  }
  static MirteText handler_command(void* context, int handler) {
    const settings::LinkHandler which =
        handler == MIRTE_LINK_MAIL ? settings::LinkHandler::mail : settings::LinkHandler::web_page;
    return self(context).keep(self(context).m_links.handler_command(which));
  }
  static void launch(void* context, MirteText command_line) {
    self(context).m_links.launch(text_view(command_line));
  }

  settings::SettingsStore& m_store;
  settings::LinkOperations& m_links;
  std::string m_text;
};

}  // namespace

int ModuleSettingsDialog::run(settings::SettingsStore& store, settings::LinkOperations& links) {
  std::string why;
  const std::optional<MirteDialogModule> module = dialog_module(why);
  if (!module) {
    std::fprintf(stderr, "mirte: the settings dialog cannot be shown: %s\n", why.c_str());
    return 1;
  }
  ProgramCalls calls(store, links);
  const MirteSettingsCalls settings = calls.settings_calls();
  const MirteLinkCalls link_calls = calls.link_calls();
  return module->run_settings_dialog(&settings, &link_calls);
}

void show_module_error_box(Display* display, std::string_view title, std::string_view text) {
  std::string why;
  if (const std::optional<MirteDialogModule> module = dialog_module(why)) {
    module->show_error_box(display, dialog_text(title), dialog_text(text));
    return;
  }
  std::fprintf(stderr, "%s\n", error_line(title, text).c_str());
}

}  // namespace mirte::x11
