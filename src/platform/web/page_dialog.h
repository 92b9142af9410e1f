#pragma once

#include "platform/platform.h"
#include "settings/link_label.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"

namespace mirte::web {

// The settings dialog on the page's start screen: its window and controls made as the page's elements from
// the dialog's layout table, the dialog's logic behind them, and the link label's logic over the page's
// links. The page's script hands the controls' input to the functions below (page_dialog.cpp).
class PageDialog final : public settings::DialogHost {
 public:
  // `store` is read when the dialog opens and written on OK; a failed write is told in `platform`'s box.
  PageDialog(settings::SettingsStore& store, settings::LinkOperations& links, platform::Platform& platform);
  PageDialog(const PageDialog&) = delete;
  PageDialog& operator=(const PageDialog&) = delete;

  // Makes the elements, reads the settings into the controls and shows them, as the dialog's creation and
  // first activation do.
  void open();
  // The settings the controls hold now: what OK would keep.
  settings::Settings settings() const;

  // The user's moves of the scroll bar `name`: "drag" to `value`, "line" or "page" steps in the direction
  // of `value`'s sign, "min" or "max"; the bar then shows its position.
  void scroll(std::string_view name, std::string_view move, std::int32_t value);
  // A click of the control `name`: the OK button, the link label, or item `index` of a radio group.
  void click(std::string_view name, std::int32_t index);
  // Each time the dialog's window gets the focus.
  void activated() { m_model.activated(); }

  void hide_application_window() override {}
  // The dialog is part of the start screen, which stays: OK has kept the settings.
  void close_dialog() override {}
  void show_error_box(std::string_view message) override;
  void count_text_changed() override;

 private:
  // The controls show what the model holds.
  void show_positions();

  settings::DialogModel m_model;
  settings::LinkLabel m_link;
  platform::Platform& m_platform;
};

}  // namespace mirte::web
