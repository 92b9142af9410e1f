/*
 * Puts the settings dialog on the page: the layout table is turned into calls that make elements,
 * and the user's input is turned into calls on the dialog's model. open() sends the window and
 * controls, then lets the model load and pushes its positions out. After that the page's script
 * calls the extern "C" functions at the end, which reach scroll() and click() with a control's
 * name; these change the model, and show_positions() sends the result back. The model is the one
 * holder of state, and the elements are told what it holds. It calls back through show_error_box()
 * and count_text_changed().
 */
#include "platform/web/page_dialog.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "settings/dialog_layout.h"

// The dialog's window: its caption, client size and font (face, size, colour as 0xRRGGBB).
EM_JS(void, mirte_js_dialog_window,
      (const char* caption, int width, int height, const char* face, int size, int colour),
      { Module.mirteDialog.window(UTF8ToString(caption), width, height, UTF8ToString(face), size, colour); });
// One control of the layout: its kind ("button", "scroll_bar", "radio_group", "label", "link_label",
// "image"), name, box, caption, font and place in the tab order (-1: none).
EM_JS(void, mirte_js_dialog_control,
      (const char* kind, const char* name, int left, int top, int width, int height, const char* caption,
       int size, int bold, int underline, int colour, int tab_order),
      {
        Module.mirteDialog.control({
          kind : UTF8ToString(kind),
          name : UTF8ToString(name),
          left,
          top,
          width,
          height,
          caption : UTF8ToString(caption),
          size,
          bold : !!bold,
          underline : !!underline,
          colour,
          tabOrder : tab_order
        });
      });
// A scroll bar's range and position.
EM_JS(void, mirte_js_dialog_range, (const char* name, int min, int max, int position),
      { Module.mirteDialog.range(UTF8ToString(name), min, max, position); });
// Item `index` of a radio group, in its box within the client area.
EM_JS(void, mirte_js_dialog_item,
      (const char* group, int index, int left, int top, int width, int height, const char* caption), {
        Module.mirteDialog.item(UTF8ToString(group), index, left, top, width, height, UTF8ToString(caption));
      });
// The item of a radio group selected (-1: none).
EM_JS(void, mirte_js_dialog_selected, (const char* group, int index),
      { Module.mirteDialog.selected(UTF8ToString(group), index); });
// An image control's picture: width x height RGBA bytes.
EM_JS(void, mirte_js_dialog_picture, (const char* name, const void* rgba, int width, int height), {
  Module.mirteDialog.picture(UTF8ToString(name),
                             new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice(), width,
                             height);
});
// A label's text.
EM_JS(void, mirte_js_dialog_text, (const char* name, const char* text),
      { Module.mirteDialog.text(UTF8ToString(name), UTF8ToString(text)); });

namespace mirte::web {

namespace {

using settings::ControlKind;
using settings::ControlLayout;

// The returned strings are what the page's script receives as the control's kind, so a change here
// needs the same change there.
const char* kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::button:
      return "button";
    case ControlKind::scroll_bar:
      return "scroll_bar";
    case ControlKind::radio_group:
      return "radio_group";
    case ControlKind::label:
      return "label";
    case ControlKind::link_label:
      return "link_label";
    case ControlKind::image:
      return "image";
  }
  // Reached only by a value outside the cases above; such a control is shown as plain text.
  return "label";
}

// Drops the top byte, so 0xFF112233 becomes 0x112233 and the int handed to the page is never
// negative.
int rgb_of(gfx::Pixel colour) {
  return static_cast<int>(colour & 0xFFFFFFu);
}

// RGBA bytes of a picture with its transparent pixels clear.
std::vector<std::uint8_t> rgba_of(const gfx::XpmPicture& picture) {
  const gfx::Bitmap& b = picture.bitmap;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(b.height()) * 4);
  for (std::int32_t y = 0; y < b.height(); ++y) {
    for (std::int32_t x = 0; x < b.width(); ++x) {
      const gfx::Pixel p = b.at(x, y);
      // Row-major index into the opacity mask: at width 32, the pixel x = 3, y = 2 is entry 67. A
      // mask shorter than the picture leaves the pixels past its end transparent.
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width()) + static_cast<std::size_t>(x);
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                   static_cast<std::uint8_t>(p),
                   static_cast<std::uint8_t>(i < picture.opaque.size() && picture.opaque[i] ? 255 : 0)});
    }
  }
  return rgba;
}

}  // namespace

// The model receives this object as its host before m_link and m_platform are initialised, so its
// constructor must not call back into the dialog. The platform is held by reference and must
// outlive the dialog.
PageDialog::PageDialog(settings::SettingsStore& store, settings::LinkOperations& links,
                       platform::Platform& platform)
    : m_model(store, *this), m_link(links), m_platform(platform) {}

void PageDialog::open() {
  const settings::DialogLayout& layout = settings::kSettingsDialog;
  // The copies give c_str() a terminating zero, which UTF8ToString needs to find the end of the
  // text.
  const std::string caption(layout.caption), face(layout.font_face);
  mirte_js_dialog_window(caption.c_str(), layout.client_width, layout.client_height, face.c_str(),
                         layout.font.size, rgb_of(layout.font.colour));
  // Each control is sent before its range, items or picture, because those calls refer to it by
  // name.
  for (const ControlLayout& control : layout.controls) {
    const std::string name(control.name), text(control.caption);
    const settings::LayoutBox& box = control.box;
    mirte_js_dialog_control(kind_name(control.kind), name.c_str(), box.left, box.top, box.width, box.height,
                            text.c_str(), control.font.size, control.font.bold, control.font.underline,
                            rgb_of(control.font.colour), control.tab_order);
    // A null from the model means the name is not a scroll bar. The position sent here is the one
    // held before created(); show_positions() sends it again afterwards.
    if (const settings::ScrollBarModel* bar = m_model.scroll_bar(control.name)) {
      mirte_js_dialog_range(name.c_str(), bar->min(), bar->max(), bar->position());
    } else if (const settings::RadioGroupModel* group = m_model.radio_group(control.name)) {
      const std::vector<settings::LayoutBox> rows = settings::radio_item_boxes(control);
      // Stops at the shorter of the two lists: three boxes with two captions make items 0 and 1.
      for (std::size_t i = 0; i < rows.size() && i < group->items().size(); ++i) {
        const settings::LayoutBox& row = rows[i];
        mirte_js_dialog_item(name.c_str(), static_cast<int>(i), row.left, row.top, row.width, row.height,
                             group->items()[i].c_str());
      }
    } else if (control.kind == ControlKind::link_label) {
      m_link.caption = control.caption;
    } else if (control.kind == ControlKind::image) {
      // The form's icon, at the control's size where there is one.
      gfx::XpmPicture icon = resources::dialog_icon(box.width);
      // With no icon of the box's width, the 32 pixel one is used. The bitmap's own width and
      // height are sent below, so the page may get a picture of another size than the box.
      if (icon.bitmap.empty()) icon = resources::dialog_icon(32);
      const std::vector<std::uint8_t> rgba = rgba_of(icon);
      // The script's side copies the bytes with slice(), so the vector may go at the end of this
      // branch.
      mirte_js_dialog_picture(name.c_str(), rgba.data(), icon.bitmap.width(), icon.bitmap.height());
    }
  }
  // The order matters: the elements exist by now, so a count text the model reports while loading
  // has labels to land on, and the loaded positions are shown before the first activation.
  m_model.created();
  show_positions();
  m_model.activated();
}

// Read from the model, not from the store or the page, so it includes changes not yet kept by OK.
settings::Settings PageDialog::settings() const {
  return {m_model.speed_bar.position(), m_model.count_bar.position(), m_model.background_group.item_index()};
}

void PageDialog::scroll(std::string_view name, std::string_view move, std::int32_t value) {
  settings::ScrollBarModel* bar = m_model.scroll_bar(name);
  if (!bar) return;
  // For line and page steps only the sign counts: -120 gives -1, and 0 gives no direction. A drag
  // uses the value itself as the position.
  const int direction = value > 0 ? 1 : value < 0 ? -1 : 0;
  if (move == "drag") {
    bar->drag_to(value);
  } else if (move == "line") {
    bar->line_step(direction);
  } else if (move == "page") {
    bar->page_step(direction);
  } else if (move == "min") {
    bar->jump_to_min();
  } else if (move == "max") {
    bar->jump_to_max();
  }
  // Sent back even when the move was unknown or changed nothing, so the page's bar ends where the
  // model's is.
  show_positions();
}

void PageDialog::click(std::string_view name, std::int32_t index) {
  // Radio groups are tried first, as only they use the index; for a button or link label it is
  // ignored.
  if (settings::RadioGroupModel* group = m_model.radio_group(name)) {
    group->click_item(index);
    show_positions();
    return;
  }
  for (const ControlLayout& control : settings::kSettingsDialog.controls) {
    if (control.name != name) continue;
    // The dialog's one button is OK; its one link label, the home page.
    if (control.kind == ControlKind::button) m_model.ok_button_clicked();
    if (control.kind == ControlKind::link_label) m_link.click();
  }
}

// Sends every bar and group, not just the one touched, so a change the model makes to another
// control shows too.
void PageDialog::show_positions() {
  for (const ControlLayout& control : settings::kSettingsDialog.controls) {
    const std::string name(control.name);
    if (const settings::ScrollBarModel* bar = m_model.scroll_bar(control.name))
      mirte_js_dialog_range(name.c_str(), bar->min(), bar->max(), bar->position());
    if (const settings::RadioGroupModel* group = m_model.radio_group(control.name))
      mirte_js_dialog_selected(name.c_str(), group->item_index());
  }
}

void PageDialog::show_error_box(std::string_view message) {
  m_platform.show_error_box("mirte", message);
}

void PageDialog::count_text_changed() {
  for (const ControlLayout& control : settings::kSettingsDialog.controls) {
    // A control that follows another is a label for the count; each one gets the same text,
    // whichever control it names.
    if (control.follows.empty()) continue;
    const std::string name(control.name);
    mirte_js_dialog_text(name.c_str(), m_model.count_text.c_str());
  }
}

}  // namespace mirte::web

extern "C" {

// The page's script hands over the user's move of a scroll bar (PageDialog::scroll).
EMSCRIPTEN_KEEPALIVE void mirte_dialog_scroll(mirte::web::PageDialog* dialog, const char* name,
                                              const char* move, int value) {
  // A null pointer must stop here, since a string_view cannot be built from one.
  if (dialog && name && move) dialog->scroll(name, move, value);
}

// The page's script hands over a click of a control (PageDialog::click).
EMSCRIPTEN_KEEPALIVE void mirte_dialog_click(mirte::web::PageDialog* dialog, const char* name, int index) {
  if (dialog && name) dialog->click(name, index);
}

// The dialog's window got the focus.
EMSCRIPTEN_KEEPALIVE void mirte_dialog_activated(mirte::web::PageDialog* dialog) {
  // open() runs the first activation itself; this passes on those the page reports.
  if (dialog) dialog->activated();
}

}  // extern "C"
