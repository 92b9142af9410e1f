#include "platform/x11/dialog/settings_window.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <string>

#include "pictures.h"

namespace mirte::x11 {
namespace {

constexpr int kWidth = 351;
constexpr int kHeight = 248;

// The texts of this dialog that name the project.
constexpr const char* kOtherSavers = "ほかのスクリーンセーバーもどうぞ。";
constexpr const char* kHomePageInvitation = "ホームページにも遊びに来てください。";
constexpr const char* kHomePage = "http://mirte.invalid/";
constexpr const char* kMaintainers = "mirte 開発チーム  dev@mirte.invalid";

// RGBA bytes of a picture with its transparent pixels clear, for FLTK images.
std::vector<unsigned char> rgba_of(const gfx::XpmPicture& picture) {
  const gfx::Bitmap& b = picture.bitmap;
  std::vector<unsigned char> rgba;
  rgba.reserve(static_cast<std::size_t>(b.width()) * b.height() * 4);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const auto pixel = b.at(x, y);
      rgba.push_back(static_cast<unsigned char>(pixel >> 16));
      rgba.push_back(static_cast<unsigned char>(pixel >> 8));
      rgba.push_back(static_cast<unsigned char>(pixel));
      const std::size_t i = static_cast<std::size_t>(y) * b.width() + x;
      rgba.push_back(i < picture.opaque.size() && picture.opaque[i] ? 255 : 0);
    }
  }
  return rgba;
}

// Asks the window manager for a title bar with a close button only (no maximise, no minimise).
void close_button_only(Fl_Window* window) {
  Window xid = fl_xid(window);
  if (!xid) return;
  struct {
    unsigned long flags, functions, decorations;
    long input_mode;
    unsigned long status;
  } hints{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};  // functions: move, close; decorations: border, title, menu
  const Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, xid, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints),
                  5);
}

}  // namespace

SettingsWindow::SettingsWindow(settings::SettingsStore& store, settings::LinkOperations& links)
    : Fl_Double_Window(kWidth, kHeight), m_form(store, *this), m_link(links) {
  copy_label("ミルテの設定");
  xclass("mirte");
  labelfont(kDialogFont);
  callback(window_closing);

  for (int size : {32, 16}) {
    m_icon_pixels.push_back(rgba_of(resources::dialog_icon(size)));
    m_icons.push_back(std::make_unique<Fl_RGB_Image>(m_icon_pixels.back().data(), size, size, 4));
  }
  const Fl_RGB_Image* icons[] = {m_icons[0].get(), m_icons[1].get()};
  Fl_Window::icons(icons, 2);

  // Children in tab order first: BitBtn1, SpeedSet, NumSet, BkSet.
  m_ok = new Fl_Button(272, 8, 65, 33, "O K");
  m_ok->labelfont(kDialogFont);
  m_ok->labelsize(17);
  m_ok->labelcolor(FL_BLACK);
  m_ok->callback([](Fl_Widget*, void* self) { static_cast<SettingsWindow*>(self)->m_form.BitBtn1Click(); },
                 this);

  m_speed = new BoundScrollbar(19, 83, 166, 15, m_form.SpeedSet);
  m_number = new BoundScrollbar(19, 139, 166, 15, m_form.NumSet);

  m_bk_set = new GroupBox(224, 56, 105, 97, "背景");
  m_bk_set->labelfont(kDialogFont);
  m_bk_set->labelsize(12);
  // Three rows shared out below the caption, as a radio group lays out one column.
  const int rows = 3, font_height = 12, spare = 97 - font_height - 5;
  const int row_height = spare / rows, top = font_height + 1 + (spare % rows) / 2;
  for (int i = 0; i < rows; ++i) {
    auto* item = new Fl_Round_Button(224 + 8, 56 + top + i * row_height, 105 - 10, row_height);
    item->copy_label(m_form.BkSet.items()[static_cast<std::size_t>(i)].c_str());
    item->type(FL_RADIO_BUTTON);
    item->labelfont(kDialogFont);
    item->labelsize(12);
    item->callback(
        [](Fl_Widget* w, void* self) {
          auto* window = static_cast<SettingsWindow*>(self);
          for (int n = 0; n < 3; ++n) {
            if (window->m_bk_items[static_cast<std::size_t>(n)] == w) window->m_form.BkSet.click_item(n);
          }
          window->sync_bk_set();
        },
        this);
    m_bk_items[static_cast<std::size_t>(i)] = item;
  }
  m_bk_set->end();

  auto* image = new Fl_Box(8, 5, 32, 32);
  image->image(m_icons[0].get());
  add_label(48, 13, "ミルテ", 17, true);
  add_label(171, 31, "ver 1.2  2000", 13);
  add_label(70, 58, "動作速度", 15);
  add_label(13, 60, "速い", 15);
  add_label(168, 60, "遅い", 15);
  add_label(70, 116, "ひよこの数", 15);
  add_label(19, 116, "1", 16);
  add_label(171, 116, "50", 16);
  // Label12 changes while the dialog is open: a filled box wide enough for "50" wipes the old number.
  m_label12 = new TextLabel(FL_FLAT_BOX, 195, 139, 24, 16, kDialogFont, 16, FL_BLACK);
  add_label(32, 176, kOtherSavers, 12);
  add_label(76, 192, kHomePageInvitation, 12);
  m_link.Caption = kHomePage;
  new LinkLabel(72, 208, 160, 12, kDialogFont, 12, m_link);
  add_label(80, 230, kMaintainers, 12);
  end();

  size_range(kWidth, kHeight, kWidth, kHeight);
}

TextLabel* SettingsWindow::add_label(int x, int y, const char* text, int size, bool bold) {
  // Labels take the size of their text.
  const Fl_Font font = bold ? kDialogBoldFont : kDialogFont;
  fl_font(font, size);
  int w = 0, h = 0;
  fl_measure(text, w, h, 0);
  auto* label = new TextLabel(FL_NO_BOX, x, y, w, h, font, size, FL_BLACK);
  label->copy_label(text);
  return label;
}

void SettingsWindow::open() {
  m_form.FormCreate();
  m_speed->sync();
  m_number->sync();
  sync_bk_set();
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_xywh(sx, sy, sw, sh, 0);
  position(sx + (sw - kWidth) / 2, sy + (sh - kHeight) / 2);
  // The first activation, so Label12 shows the number from the first frame on.
  m_form.FormActivate();
  show();
  close_button_only(this);
}

int SettingsWindow::handle(int event) {
  if (event == FL_FOCUS) m_form.FormActivate();
  return Fl_Double_Window::handle(event);
}

void SettingsWindow::show_error_box(std::string_view message) {
  fl_message_font(kDialogFont, 12);
  fl_message_title("mirte");
  fl_alert("%s", std::string(message).c_str());
}

void SettingsWindow::label12_changed() {
  m_label12->copy_label(m_form.Label12.c_str());
  m_label12->redraw();
}

void SettingsWindow::sync_bk_set() {
  for (int i = 0; i < 3; ++i) m_bk_items[static_cast<std::size_t>(i)]->value(m_form.BkSet.item_index() == i);
}

void SettingsWindow::window_closing(Fl_Widget* widget, void*) {
  // The dialog has no cancel button: Escape does nothing; the close button closes without writing.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  static_cast<SettingsWindow*>(widget)->hide();
}

}  // namespace mirte::x11
