#include "platform/win32/settings_window.h"

#include <algorithm>
#include <numeric>

#include "platform/win32/text.h"
#include "platform/win32/win32_platform.h"

namespace mirte::win32 {
namespace {

using settings::ControlKind;
using settings::ControlLayout;
using settings::kSettingsDialog;

constexpr wchar_t kWindowClass[] = L"TSCRSETF";

COLORREF colour_ref(gfx::Pixel pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

SettingsWindow* self_of(HWND window) {
  return reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

SettingsWindow::SettingsWindow(Win32Platform& platform, settings::SettingsStore& store,
                               settings::LinkOperations& links)
    : m_platform(platform), m_model(store, *this), m_link(links) {}

SettingsWindow::~SettingsWindow() {
  if (m_window) DestroyWindow(m_window);
  for (const auto& [key, font] : m_fonts) DeleteObject(font);
  if (m_background) DeleteObject(m_background);
  if (m_icon) DestroyIcon(m_icon);
  if (m_small_icon) DestroyIcon(m_small_icon);
}

HFONT SettingsWindow::font_for(const settings::FontStyle& style) {
  const auto key = std::make_tuple(style.size, style.bold, style.underline);
  if (auto found = m_fonts.find(key); found != m_fonts.end()) return found->second;
  // The face asks for the Shift-JIS character set, so where it is missing the system substitutes a
  // Japanese Gothic face rather than one without the glyphs.
  HFONT font = CreateFontW(-style.size, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE, style.underline,
                           FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           VARIABLE_PITCH | FF_SWISS, utf16(kSettingsDialog.font_face).c_str());
  m_fonts.emplace(key, font);
  return font;
}

HWND SettingsWindow::add_child(const wchar_t* window_class, std::string_view text, DWORD style,
                               const settings::LayoutBox& box, int id, const settings::FontStyle& font) {
  HWND child =
      CreateWindowExW(0, window_class, utf16(text).c_str(), WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                      box.width, box.height, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font)), FALSE);
  m_text_colours[child] = colour_ref(font.colour);
  return child;
}

// Labels take the size of their text, so the layout gives only where the text starts.
void SettingsWindow::fit_to_text(HWND label) {
  wchar_t text[256] = {};
  const int length = GetWindowTextW(label, text, 256);
  HDC dc = GetDC(label);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsWindow::add_radio_group(const ControlLayout& control, int id) {
  m_radio_model = m_model.radio_group(control.name);
  add_child(L"BUTTON", control.caption, BS_GROUPBOX, control.box, id, control.font);
  if (!m_radio_model) return;
  const std::vector<settings::LayoutBox> rows = settings::radio_item_boxes(control);
  for (std::size_t i = 0; i < rows.size() && i < m_radio_model->items().size(); ++i) {
    // Plain radio buttons: the group's model decides which is checked, and it may be none.
    const DWORD style = BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    m_radio_items.push_back(add_child(L"BUTTON", m_radio_model->items()[i], style, rows[i],
                                      kFirstRadioItemId + static_cast<int>(i), control.font));
  }
}

void SettingsWindow::add_control(const ControlLayout& control, int id) {
  switch (control.kind) {
    case ControlKind::button:
      add_child(L"BUTTON", control.caption, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, control.box, IDOK,
                control.font);
      break;
    case ControlKind::scroll_bar:
      if (settings::ScrollBarModel* model = m_model.scroll_bar(control.name)) {
        HWND bar =
            add_child(L"SCROLLBAR", "", SBS_HORZ | WS_TABSTOP | WS_GROUP, control.box, id, control.font);
        SetScrollRange(bar, SB_CTL, model->min(), model->max(), FALSE);
        m_scroll_bars.emplace_back(bar, model);
      }
      break;
    case ControlKind::radio_group:
      add_radio_group(control, id);
      break;
    case ControlKind::label: {
      HWND label =
          add_child(L"STATIC", control.caption, SS_LEFT | SS_NOPREFIX, control.box, id, control.font);
      if (control.name == "count_label") m_count_label = label;
      fit_to_text(label);
      break;
    }
    case ControlKind::link_label:
      m_link.caption = std::string(control.caption);
      m_link_label = add_child(L"STATIC", control.caption, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, control.box, id,
                               control.font);
      fit_to_text(m_link_label);
      break;
    case ControlKind::image: {
      HWND image = add_child(L"STATIC", "", SS_ICON, control.box, id, control.font);
      SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
      break;
    }
  }
}

bool SettingsWindow::create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  m_background = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  m_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  m_small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = m_icon;
  window_class.hIconSm = m_small_icon;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  // A dialog frame around the client area, with a close button only; centred on the screen.
  // No WS_CLIPCHILDREN: a group box paints only its frame, so the dialog's background must show through
  // the rest of it.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, kSettingsDialog.client_width, kSettingsDialog.client_height};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Owned by the hidden application window: the dialog gets no taskbar button of its own.
  m_window = CreateWindowExW(ex_style, kWindowClass, utf16(kSettingsDialog.caption).c_str(), style, left, top,
                             width, height, m_platform.application_window(), nullptr, instance, this);
  if (!m_window) return false;
  SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_small_icon));

  // Children in tab order first (the order Tab follows), then the rest in the table's order.
  const auto& controls = kSettingsDialog.controls;
  std::vector<std::size_t> order(controls.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto rank = [](const ControlLayout& c) { return c.tab_order < 0 ? INT32_MAX : c.tab_order; };
    return rank(controls[a]) < rank(controls[b]);
  });
  for (std::size_t i : order) add_control(controls[i], kFirstControlId + static_cast<int>(i));
  return true;
}

int SettingsWindow::run() {
  if (!create()) {
    m_platform.show_error_box("アプリケーション エラー", last_error(GetLastError()).message());
    return 1;
  }
  m_model.created();
  sync_scroll_bars();
  sync_radio_group();
  ShowWindow(m_window, SW_SHOW);
  SetForegroundWindow(m_window);
  UpdateWindow(m_window);

  MSG message;
  // The quit message from the window's destruction ends the loop; a flag alone would not, since
  // GetMessage goes on waiting when the closing came in a message sent from another thread.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(m_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void SettingsWindow::hide_application_window() {
  m_platform.hide_application_window();
}

void SettingsWindow::close_dialog() {
  DestroyWindow(m_window);
}

void SettingsWindow::show_error_box(std::string_view message) {
  MessageBoxW(m_window, utf16(message).c_str(), L"mirte", MB_OK | MB_ICONSTOP);
}

void SettingsWindow::count_text_changed() {
  if (!m_count_label) return;
  SetWindowTextW(m_count_label, utf16(m_model.count_text).c_str());
  fit_to_text(m_count_label);
  InvalidateRect(m_window, nullptr, TRUE);  // the old, wider number must not stay behind
}

void SettingsWindow::sync_scroll_bars() {
  for (const auto& [bar, model] : m_scroll_bars) SetScrollPos(bar, SB_CTL, model->position(), TRUE);
}

void SettingsWindow::sync_radio_group() {
  for (std::size_t i = 0; i < m_radio_items.size(); ++i) {
    const bool checked = m_radio_model && m_radio_model->item_index() == static_cast<std::int32_t>(i);
    SendMessageW(m_radio_items[i], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// Every move the user makes goes through the bar's model, which clamps and notifies; the bar then
// shows the model's position.
void SettingsWindow::scrolled(HWND bar, int request) {
  auto found =
      std::find_if(m_scroll_bars.begin(), m_scroll_bars.end(), [&](const auto& b) { return b.first == bar; });
  if (found == m_scroll_bars.end()) return;
  settings::ScrollBarModel& model = *found->second;
  switch (request) {
    case SB_LINELEFT:
      model.line_step(-1);
      break;
    case SB_LINERIGHT:
      model.line_step(1);
      break;
    case SB_PAGELEFT:
      model.page_step(-1);
      break;
    case SB_PAGERIGHT:
      model.page_step(1);
      break;
    case SB_LEFT:
      model.jump_to_min();
      break;
    case SB_RIGHT:
      model.jump_to_max();
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(bar, SB_CTL, &info);
      model.drag_to(info.nTrackPos);
      break;
    }
    default:
      return;
  }
  SetScrollPos(bar, SB_CTL, model.position(), TRUE);
}

LRESULT CALLBACK SettingsWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->m_window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  SettingsWindow* self = self_of(window);
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT SettingsWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus)) m_focus = focus;
        break;
      }
      m_model.activated();
      // As a form does: the focus goes back to the control that had it, the first time to the first
      // control in tab order (the default handling would give it to the dialog itself, where no key
      // does anything until Tab is pressed).
      if (!m_focus || !IsChild(m_window, m_focus)) m_focus = GetNextDlgTabItem(m_window, nullptr, FALSE);
      if (m_focus) SetFocus(m_focus);
      return 0;
    case WM_HSCROLL:
      scrolled(reinterpret_cast<HWND>(lparam), LOWORD(wparam));
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id == IDOK && (code == BN_CLICKED)) {
        m_model.ok_button_clicked();
      } else if (id >= kFirstRadioItemId && id < kFirstRadioItemId + static_cast<int>(m_radio_items.size()) &&
                 code == BN_CLICKED) {
        if (m_radio_model) m_radio_model->click_item(id - kFirstRadioItemId);
        sync_radio_group();
      } else if (reinterpret_cast<HWND>(lparam) == m_link_label && code == STN_CLICKED) {
        m_link.click();
      }
      // The dialog has no cancel button: Escape (IDCANCEL) does nothing.
      return 0;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == m_link_label) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      const auto colour = m_text_colours.find(reinterpret_cast<HWND>(lparam));
      SetTextColor(dc, colour == m_text_colours.end() ? RGB(0, 0, 0) : colour->second);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(m_background);
    }
    case WM_CLOSE:
      // Closing by the title bar, the system menu or Alt+F4 writes nothing.
      DestroyWindow(m_window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcW(m_window, message, wparam, lparam);
}

}  // namespace mirte::win32
