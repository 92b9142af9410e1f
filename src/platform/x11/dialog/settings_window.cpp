#include "platform/x11/dialog/settings_window.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <utility>

#include "common/int_text.h"
#include "pictures.h"

namespace mirte::x11 {
namespace {

using settings::ControlKind;
using settings::ControlLayout;

constexpr const settings::DialogLayout& kLayout = settings::kSettingsDialog;

Fl_Font font_of(const settings::FontStyle& font) {
  return font.bold ? kDialogBoldFont : kDialogFont;
}

Fl_Color colour_of(const settings::FontStyle& font) {
  const gfx::Pixel c = font.colour;
  return fl_rgb_color(static_cast<uchar>(c >> 16), static_cast<uchar>(c >> 8), static_cast<uchar>(c));
}

// The width and height of a text in a font of the layout.
std::pair<int, int> text_size(const settings::FontStyle& font, const char* text) {
  fl_font(font_of(font), font.size);
  int w = 0, h = 0;
  fl_measure(text, w, h, 0);
  return {w, h};
}

// The controls that Tab reaches, in tab order, then the others in the layout's order: FLTK moves
// the focus in the order of a window's children.
std::vector<const ControlLayout*> creation_order(std::span<const ControlLayout> controls) {
  std::vector<const ControlLayout*> order;
  for (const ControlLayout& control : controls) order.push_back(&control);
  std::stable_sort(order.begin(), order.end(), [](const ControlLayout* a, const ControlLayout* b) {
    const auto key = [](const ControlLayout* c) { return c->tab_order < 0 ? INT_MAX : c->tab_order; };
    return key(a) < key(b);
  });
  return order;
}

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

// Sets WM_NAME and WM_ICON_NAME as X expects text beyond Latin-1 (COMPOUND_TEXT, or STRING
// when the text fits Latin-1): FLTK writes the UTF-8 bytes there typed as Latin-1 STRING. FLTK
// writes them only when it makes the X window and when the label changes, so this runs once
// the window is shown; _NET_WM_NAME stays as FLTK set it.
void set_title(Fl_Window* window, const std::string& title) {
  Window xid = fl_xid(window);
  if (!xid) return;
  char* text = const_cast<char*>(title.c_str());
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(fl_display, &text, 1, XStdICCTextStyle, &property) < Success) return;
  XSetWMName(fl_display, xid, &property);
  XSetWMIconName(fl_display, xid, &property);
  XFree(property.value);
}

}  // namespace

SettingsWindow::SettingsWindow(settings::SettingsStore& store, settings::LinkOperations& links)
    : Fl_Double_Window(kLayout.client_width, kLayout.client_height), m_model(store, *this), m_link(links) {
  copy_label(std::string(kLayout.caption).c_str());
  xclass("mirte");
  labelfont(kDialogFont);
  callback(window_closing);

  for (int size : {32, 16}) {
    m_icon_pixels.push_back(rgba_of(resources::dialog_icon(size)));
    m_icons.push_back(std::make_unique<Fl_RGB_Image>(m_icon_pixels.back().data(), size, size, 4));
  }
  const Fl_RGB_Image* icons[] = {m_icons[0].get(), m_icons[1].get()};
  Fl_Window::icons(icons, 2);

  for (const ControlLayout* control : creation_order(kLayout.controls)) add_control(*control);
  end();

  size_range(w(), h(), w(), h());
}

void SettingsWindow::add_control(const ControlLayout& control) {
  const settings::LayoutBox& box = control.box;
  switch (control.kind) {
    case ControlKind::button:
      add_button(control);
      break;
    case ControlKind::scroll_bar:
      if (settings::ScrollBarModel* model = m_model.scroll_bar(control.name)) {
        m_scroll_bars.push_back(new BoundScrollbar(box.left, box.top, box.width, box.height, *model));
      }
      break;
    case ControlKind::radio_group:
      if (settings::RadioGroupModel* model = m_model.radio_group(control.name))
        add_radio_group(control, *model);
      break;
    case ControlKind::label:
      if (control.follows.empty()) {
        add_label(control);
      } else {
        add_live_label(control);
      }
      break;
    case ControlKind::link_label: {
      m_link.caption = control.caption;
      const auto [w, h] = text_size(control.font, m_link.caption.c_str());
      new LinkLabelWidget(box.left, box.top, w, h, font_of(control.font), control.font.size,
                          colour_of(control.font), m_link);
      break;
    }
    case ControlKind::image: {
      // The form's icon, at the control's size where there is one.
      auto icon =
          std::find_if(m_icons.begin(), m_icons.end(), [&](const auto& i) { return i->w() == box.width; });
      auto* image = new Fl_Box(box.left, box.top, box.width, box.height);
      image->image((icon != m_icons.end() ? *icon : m_icons.front()).get());
      break;
    }
  }
}

void SettingsWindow::add_button(const ControlLayout& control) {
  const settings::LayoutBox& box = control.box;
  auto* button = new Fl_Button(box.left, box.top, box.width, box.height);
  button->copy_label(std::string(control.caption).c_str());
  button->labelfont(font_of(control.font));
  button->labelsize(control.font.size);
  button->labelcolor(colour_of(control.font));
  // The dialog's one button is OK.
  button->callback(
      [](Fl_Widget*, void* self) { static_cast<SettingsWindow*>(self)->m_model.ok_button_clicked(); }, this);
}

void SettingsWindow::add_radio_group(const ControlLayout& control, settings::RadioGroupModel& model) {
  const settings::LayoutBox& box = control.box;
  auto* group = new GroupBox(box.left, box.top, box.width, box.height, std::string(control.caption).c_str());
  group->labelfont(font_of(control.font));
  group->labelsize(control.font.size);
  group->labelcolor(colour_of(control.font));
  const std::vector<settings::LayoutBox> rows = settings::radio_item_boxes(control);
  for (std::size_t i = 0; i < rows.size() && i < model.items().size(); ++i) {
    const settings::LayoutBox& row = rows[i];
    auto* item = new Fl_Round_Button(row.left, row.top, row.width, row.height);
    item->copy_label(model.items()[i].c_str());
    item->type(FL_RADIO_BUTTON);
    item->labelfont(font_of(control.font));
    item->labelsize(control.font.size);
    item->labelcolor(colour_of(control.font));
    item->callback(
        [](Fl_Widget* w, void* self) { static_cast<SettingsWindow*>(self)->radio_item_clicked(w); }, this);
    m_radio_items.push_back(item);
  }
  group->end();
  m_radio_model = &model;
}

void SettingsWindow::add_label(const ControlLayout& control) {
  // Labels take the size of their text.
  const std::string text(control.caption);
  const auto [w, h] = text_size(control.font, text.c_str());
  auto* label = new TextLabel(FL_NO_BOX, control.box.left, control.box.top, w, h, font_of(control.font),
                              control.font.size, colour_of(control.font), control.font.underline);
  label->copy_label(text.c_str());
}

void SettingsWindow::add_live_label(const ControlLayout& control) {
  // The count label changes while the dialog is open: a filled box as wide as the widest number it can
  // show wipes the old number.
  const settings::ScrollBarModel* bar = m_model.scroll_bar(control.follows);
  int w = 0, h = 0;
  for (std::int32_t end : {bar ? bar->min() : 0, bar ? bar->max() : 0}) {
    const auto [text_w, text_h] = text_size(control.font, int32_to_text(end).c_str());
    w = std::max(w, text_w);
    h = std::max(h, text_h);
  }
  m_count_label = new TextLabel(FL_FLAT_BOX, control.box.left, control.box.top, w, h, font_of(control.font),
                                control.font.size, colour_of(control.font), control.font.underline);
}

void SettingsWindow::open() {
  m_model.created();
  for (BoundScrollbar* bar : m_scroll_bars) bar->sync();
  sync_radio_group();
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_xywh(sx, sy, sw, sh, 0);
  position(sx + (sw - w()) / 2, sy + (sh - h()) / 2);
  // The first activation, so the count label shows the number from the first frame on.
  m_model.activated();
  show();
  close_button_only(this);
  set_title(this, label());
}

int SettingsWindow::handle(int event) {
  if (event == FL_FOCUS) m_model.activated();
  return Fl_Double_Window::handle(event);
}

void SettingsWindow::show_error_box(std::string_view message) {
  fl_message_font(kDialogFont, 12);
  fl_message_title("mirte");
  fl_alert("%s", std::string(message).c_str());
}

void SettingsWindow::count_text_changed() {
  if (!m_count_label) return;
  m_count_label->copy_label(m_model.count_text.c_str());
  m_count_label->redraw();
}

void SettingsWindow::radio_item_clicked(Fl_Widget* item) {
  const auto found = std::find(m_radio_items.begin(), m_radio_items.end(), item);
  if (m_radio_model && found != m_radio_items.end()) {
    m_radio_model->click_item(static_cast<std::int32_t>(found - m_radio_items.begin()));
  }
  sync_radio_group();
}

void SettingsWindow::sync_radio_group() {
  if (!m_radio_model) return;
  for (std::size_t i = 0; i < m_radio_items.size(); ++i) {
    m_radio_items[i]->value(m_radio_model->item_index() == static_cast<std::int32_t>(i));
  }
}

void SettingsWindow::window_closing(Fl_Widget* widget, void*) {
  // The dialog has no cancel button: Escape does nothing; the close button closes without writing.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  static_cast<SettingsWindow*>(widget)->hide();
}

}  // namespace mirte::x11
