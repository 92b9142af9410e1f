#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>

#include <memory>
#include <vector>

#include "platform/x11/dialog/dialog_widgets.h"
#include "settings/dialog_layout.h"
#include "settings/link_label.h"
#include "settings/settings_dialog.h"

namespace mirte::x11 {

// Font numbers the dialog registers for its Japanese face.
inline constexpr Fl_Font kDialogFont = FL_FREE_FONT;
inline constexpr Fl_Font kDialogBoldFont = FL_FREE_FONT + 1;

// The settings dialog's window: the layout's controls at their places, bound to DialogModel.
class SettingsWindow final : public Fl_Double_Window, public settings::DialogHost {
 public:
  SettingsWindow(settings::SettingsStore& store, settings::LinkOperations& links);

  // Loads the Settings into the controls, shows the window centred on the screen, and fills the count label.
  void open();
  int handle(int event) override;

  void hide_application_window() override {}
  void close_dialog() override { hide(); }
  void show_error_box(std::string_view message) override;
  void count_text_changed() override;

 private:
  // One control of the layout, as its FLTK widget.
  void add_control(const settings::ControlLayout& control);
  void add_button(const settings::ControlLayout& control);
  void add_radio_group(const settings::ControlLayout& control, settings::RadioGroupModel& model);
  void add_label(const settings::ControlLayout& control);
  void add_live_label(const settings::ControlLayout& control);
  void radio_item_clicked(Fl_Widget* item);
  void sync_radio_group();
  static void window_closing(Fl_Widget* widget, void*);

  settings::DialogModel m_model;
  settings::LinkLabel m_link;
  std::vector<std::unique_ptr<Fl_RGB_Image>> m_icons;  // largest first
  std::vector<std::vector<unsigned char>> m_icon_pixels;

  std::vector<BoundScrollbar*> m_scroll_bars;
  settings::RadioGroupModel* m_radio_model = nullptr;  // background_group
  std::vector<Fl_Round_Button*> m_radio_items;
  TextLabel* m_count_label = nullptr;
};

}  // namespace mirte::x11
