#pragma once

// The settings dialog on Windows: plain Win32 controls laid out from the portable layout table and
// bound to the dialog's logic (DialogModel).

#include <windows.h>

#include <map>
#include <tuple>
#include <vector>

#include "settings/dialog_layout.h"
#include "settings/dialog_window.h"
#include "settings/link_label.h"
#include "settings/settings_dialog.h"

namespace mirte::win32 {

class Win32Platform;

// Control ids: the layout table's index plus this, so a test can find each control by its name;
// OK is IDOK, so Enter presses it; the radio items count from kFirstRadioItemId.
inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstRadioItemId = 200;

class SettingsWindow final : public settings::DialogHost {
 public:
  SettingsWindow(Win32Platform& platform, settings::SettingsStore& store, settings::LinkOperations& links);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Creates the window and its controls, loads the Settings into them, shows the
  // dialog centred and handles its messages until it closes. Returns the exit code.
  int run();

  void hide_application_window() override;
  void close_dialog() override;
  void show_error_box(std::string_view message) override;
  void count_text_changed() override;

 private:
  bool create();
  void add_control(const settings::ControlLayout& control, int id);
  void add_radio_group(const settings::ControlLayout& control, int id);
  HFONT font_for(const settings::FontStyle& style);
  HWND add_child(const wchar_t* window_class, std::string_view text, DWORD style,
                 const settings::LayoutBox& box, int id, const settings::FontStyle& font);
  void fit_to_text(HWND label);
  void scrolled(HWND bar, int request);
  void sync_scroll_bars();
  void sync_radio_group();

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  Win32Platform& m_platform;
  settings::DialogModel m_model;
  settings::LinkLabel m_link;
  HWND m_window = nullptr;
  HWND m_count_label = nullptr;
  HWND m_link_label = nullptr;
  HWND m_focus = nullptr;  // the control that had the focus when the dialog was last deactivated
  std::vector<std::pair<HWND, settings::ScrollBarModel*>> m_scroll_bars;
  std::vector<HWND> m_radio_items;
  settings::RadioGroupModel* m_radio_model = nullptr;
  std::map<HWND, COLORREF> m_text_colours;
  std::map<std::tuple<int, bool, bool>, HFONT> m_fonts;
  HBRUSH m_background = nullptr;
  HICON m_icon = nullptr;
  HICON m_small_icon = nullptr;
};

// The settings dialog as the program's main window, in plain Win32.
class SettingsDialog final : public settings::DialogWindow {
 public:
  explicit SettingsDialog(Win32Platform* platform) : m_platform(platform) {}
  int run(settings::SettingsStore& store, settings::LinkOperations& links) override {
    if (!m_platform) return 1;
    SettingsWindow window(*m_platform, store, links);
    return window.run();
  }

 private:
  Win32Platform* m_platform;
};

}  // namespace mirte::win32
