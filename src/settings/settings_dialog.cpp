/*
 * Carries the settings from the store into the controls and back: created() loads them, activation
 * and changes of count_bar refresh count_text, and OK writes the controls' state, closing the
 * dialog only when the write succeeded.
 */
#include "settings/settings_dialog.h"

#include <array>

#include "common/int_text.h"

namespace mirte::settings {

DialogModel::DialogModel(SettingsStore& store, DialogHost& host) : m_store(store), m_host(host) {
  // The callback captures `this`, so it relies on the model staying at one address; the deleted
  // copy operations keep that true.
  count_bar.on_change([this] { count_changed(); });
}

ScrollBarModel* DialogModel::scroll_bar(std::string_view name) {
  if (name == kSpeedBar.name) return &speed_bar;
  if (name == kCountBar.name) return &count_bar;
  return nullptr;
}

RadioGroupModel* DialogModel::radio_group(std::string_view name) {
  return name == kBackgroundGroup.name ? &background_group : nullptr;
}

void DialogModel::created() {
  const std::unique_ptr<SettingsReader> file = m_store.open_for_reading(kKeys);
  speed_bar.set_position(file->read_integer("Speed", kDialogDefaults.speed));
  count_bar.set_position(file->read_integer("Number", kDialogDefaults.count));
  background_group.set_item_index(file->read_integer("BkGround", kDialogDefaults.background));
  m_host.hide_application_window();
}

void DialogModel::activated() {
  m_host.hide_application_window();
  // Set here as well as in count_changed(), so the label has its number even when no change of
  // position has been reported.
  count_text = int32_to_text(count_bar.position());
  m_host.count_text_changed();
}

void DialogModel::count_changed() {
  count_text = int32_to_text(count_bar.position());
  m_host.count_text_changed();
}

void DialogModel::ok_button_clicked() {
  const std::array<KeyValue, 3> values{{
      {"Speed", speed_bar.position()},
      {"Number", count_bar.position()},
      {"BkGround", background_group.item_index()},
  }};
  if (auto error = m_store.write_integers(values)) {
    m_host.show_error_box(*error);
    return;
  }
  m_host.close_dialog();
}

}  // namespace mirte::settings
