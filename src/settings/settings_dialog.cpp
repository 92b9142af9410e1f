#include "settings/settings_dialog.h"

#include <array>

#include "common/int_text.h"

namespace mirte::settings {

TSCRSETF::TSCRSETF(SettingsStore& store, DialogHost& host) : m_store(store), m_host(host) {
  NumSet.on_change([this] { NumSetChange(); });
}

ScrollBarModel* TSCRSETF::scroll_bar(std::string_view name) {
  if (name == kSpeedSet.name) return &SpeedSet;
  if (name == kNumSet.name) return &NumSet;
  return nullptr;
}

RadioGroupModel* TSCRSETF::radio_group(std::string_view name) {
  return name == kBkSet.name ? &BkSet : nullptr;
}

void TSCRSETF::FormCreate() {
  const std::unique_ptr<SettingsReader> file = m_store.open_for_reading(kKeys);
  SpeedSet.set_position(file->read_integer("Speed", kDialogDefaults.Speed));
  NumSet.set_position(file->read_integer("Number", kDialogDefaults.Number));
  BkSet.set_item_index(file->read_integer("BkGround", kDialogDefaults.BkGround));
  m_host.hide_application_window();
}

void TSCRSETF::FormActivate() {
  m_host.hide_application_window();
  Label12 = int32_to_text(NumSet.position());
  m_host.label12_changed();
}

void TSCRSETF::NumSetChange() {
  Label12 = int32_to_text(NumSet.position());
  m_host.label12_changed();
}

void TSCRSETF::BitBtn1Click() {
  const std::array<KeyValue, 3> values{{
      {"Speed", SpeedSet.position()},
      {"Number", NumSet.position()},
      {"BkGround", BkSet.item_index()},
  }};
  if (auto error = m_store.write_integers(values)) {
    m_host.show_error_box(*error);
    return;
  }
  m_host.close_dialog();
}

}  // namespace mirte::settings
