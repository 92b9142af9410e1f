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
  // Label12's caption changed; the window redraws it.
  virtual void label12_changed() = 0;

 protected:
  ~DialogHost() = default;
};

// The settings dialog's state and handlers. The window binds its controls to SpeedSet, NumSet and
// BkSet, shows Label12, and calls the handlers from its events.
class TSCRSETF {
 public:
  TSCRSETF(SettingsStore& store, DialogHost& host);
  TSCRSETF(const TSCRSETF&) = delete;
  TSCRSETF& operator=(const TSCRSETF&) = delete;

  ScrollBarModel SpeedSet{kSpeedSet.range};
  ScrollBarModel NumSet{kNumSet.range};
  RadioGroupModel BkSet{kBkSet.items, kBkSet.item_index};
  std::string Label12;  // empty until the first activation

  // The model behind the layout's scroll bar or radio group of that name; null for any other name.
  ScrollBarModel* scroll_bar(std::string_view name);
  RadioGroupModel* radio_group(std::string_view name);

  // Once, before the first showing: the Settings into the controls, each straight after its read.
  void FormCreate();
  // Each time the dialog becomes active.
  void FormActivate();
  void NumSetChange();
  // OK: writes Speed, Number, BkGround in that order and closes; on failure shows the message and
  // stays open with the user's values.
  void BitBtn1Click();

 private:
  SettingsStore& m_store;
  DialogHost& m_host;
};

}  // namespace mirte::settings
