#pragma once

#include <string>
#include <string_view>

#include "settings/dialog_controls.h"
#include "settings/dialog_layout.h"
#include "settings/settings.h"

namespace mirte::settings {

// What the dialog's logic asks of the window that shows it.
class DialogHost {
 public:
  // Keeps the program off the taskbar where the platform has a separate application window.
  virtual void hide_application_window() = 0;
  // Closes the dialog; it is the program's main window, so the program ends.
  virtual void close_dialog() = 0;
  // The application's error box, for a failed write.
  virtual void show_error_box(std::string_view message) = 0;
  // count_text changed; the window redraws the label that shows it.
  virtual void count_text_changed() = 0;

 protected:
  ~DialogHost() = default;
};

// The settings dialog's state and handlers. The window binds its controls to speed_bar, count_bar and
// background_group, shows count_text, and calls the handlers from its events.
class DialogModel {
 public:
  DialogModel(SettingsStore& store, DialogHost& host);
  DialogModel(const DialogModel&) = delete;
  DialogModel& operator=(const DialogModel&) = delete;

  ScrollBarModel speed_bar{kSpeedBar.range};
  ScrollBarModel count_bar{kCountBar.range};
  RadioGroupModel background_group{kBackgroundGroup.items, kBackgroundGroup.item_index};
  std::string count_text;  // empty until the first activation

  // The model behind the layout's scroll bar or radio group of that name; null for any other name.
  ScrollBarModel* scroll_bar(std::string_view name);
  RadioGroupModel* radio_group(std::string_view name);

  // Once, when the window has been created and before it shows: the Settings into the controls,
  // each straight after its read.
  void created();
  // Each time the dialog becomes active.
  void activated();
  // After each change of count_bar's position: count_text follows it.
  void count_changed();
  // OK: writes the keys Speed, Number, BkGround in that order and closes; on failure shows the
  // message and stays open with the user's values.
  void ok_button_clicked();

 private:
  SettingsStore& m_store;
  DialogHost& m_host;
};

}  // namespace mirte::settings
