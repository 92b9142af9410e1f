/*
 * Adapts FLTK widgets to the dialog: a scroll bar bound to a model, a frame with a caption in its
 * edge, and text labels, one of them clickable. Keys and FLTK's own mouse handling of the bar both
 * end in a call on the model followed by sync(), so the thumb shows what the model made of the
 * move. The link label reuses TextLabel's underlined drawing and hands a completed click to its
 * LinkLabel. Model and link are held by reference and must outlive the widgets.
 */
#include "platform/x11/dialog/dialog_widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace mirte::x11 {

BoundScrollbar::BoundScrollbar(int x, int y, int w, int h, settings::ScrollBarModel& model)
    : Fl_Scrollbar(x, y, w, h), m_model(model) {
  type(FL_HORIZONTAL);
  bounds(model.min(), model.max());
  step(1);
  linesize(model.line());
  // A thumb of no size keeps its least size; FLTK then moves a click beside it by one line, which
  // is the dialog's page too.
  slider_size(0.0);
  // The callback runs on changes during a drag, not just at its end, so the model follows the
  // thumb.
  when(FL_WHEN_CHANGED);
  callback(changed);
  sync();
}

void BoundScrollbar::changed(Fl_Widget* widget, void*) {
  auto* bar = static_cast<BoundScrollbar*>(widget);
  bar->m_model.drag_to(static_cast<std::int32_t>(bar->value()));
  // FLTK has already moved the thumb to the raw value; this puts it where the model ended up.
  // Setting value() runs no callback, so there is no recursion.
  bar->sync();
}

int BoundScrollbar::handle(int event) {
  if (event == FL_KEYBOARD && !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) {
    switch (Fl::event_key()) {
      case FL_Left:
      case FL_Up:
        m_model.line_step(-1);
        break;
      case FL_Right:
      case FL_Down:
        m_model.line_step(+1);
        break;
      case FL_Page_Up:
        m_model.page_step(-1);
        break;
      case FL_Page_Down:
        m_model.page_step(+1);
        break;
      case FL_Home:
        m_model.jump_to_min();
        break;
      case FL_End:
        m_model.jump_to_max();
        break;
      default:
        return Fl_Scrollbar::handle(event);
    }
    sync();
    // The key counts as used even if the position stayed, as with Left at the minimum; otherwise
    // FLTK could use the arrow to move the focus.
    return 1;
  }
  if (event == FL_FOCUS || event == FL_UNFOCUS) {
    // Scroll bars take part in the tab order, so the keyboard reaches them.
    if (!Fl::visible_focus()) return 0;
    redraw();
    return 1;
  }
  return Fl_Scrollbar::handle(event);
}

void BoundScrollbar::draw() {
  Fl_Scrollbar::draw();
  // The focus mark runs around the trough, between the arrows.
  if (Fl::focus() == this) draw_focus(FL_FLAT_BOX, x() + h(), y() + 1, w() - 2 * h(), h() - 2);
}

GroupBox::GroupBox(int x, int y, int w, int h, const char* caption) : Fl_Group(x, y, w, h) {
  copy_label(caption);
  box(FL_NO_BOX);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

void GroupBox::draw() {
  fl_font(labelfont(), labelsize());
  int text_w = 0, text_h = 0;
  fl_measure(label(), text_w, text_h, 0);
  // The frame's top runs through the middle of the caption: text 14 high lowers it by 7, and the
  // height shrinks by 7 to keep the bottom in place.
  const int frame_top = y() + text_h / 2;
  fl_rectf(x(), y(), w(), h(), color());
  fl_draw_box(FL_ENGRAVED_FRAME, x(), frame_top, w(), h() - (frame_top - y()), color());
  fl_rectf(x() + 6, y(), text_w + 4, text_h, color());
  fl_color(labelcolor());
  fl_draw(label(), x() + 8, y(), text_w, text_h, FL_ALIGN_LEFT | FL_ALIGN_TOP);
  draw_children();
}

TextLabel::TextLabel(Fl_Boxtype box, int x, int y, int w, int h, Fl_Font font, int size, Fl_Color colour,
                     bool underline)
    : Fl_Box(box, x, y, w, h, nullptr), m_underline(underline) {
  labelfont(font);
  labelsize(size);
  labelcolor(colour);
}

void TextLabel::draw() {
  draw_box();
  if (label() == nullptr) return;
  fl_font(labelfont(), labelsize());
  fl_color(labelcolor());
  fl_draw(label(), x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP, nullptr, 0);
  if (!m_underline) return;
  int text_w = 0, text_h = 0;
  fl_measure(label(), text_w, text_h, 0);
  // Height less descent is the ascent, so the line lies just under the baseline: height 15 and
  // descent 3 give y() + 13.
  const int baseline = y() + fl_height() - fl_descent() + 1;
  fl_line(x(), baseline, x() + text_w - 1, baseline);
}

LinkLabelWidget::LinkLabelWidget(int x, int y, int w, int h, Fl_Font font, int size, Fl_Color colour,
                                 settings::LinkLabel& link)
    : TextLabel(FL_NO_BOX, x, y, w, h, font, size, colour, true), m_link(link) {
  copy_label(link.caption.c_str());
}

int LinkLabelWidget::handle(int event) {
  switch (event) {
    case FL_ENTER:
      if (window()) window()->cursor(FL_CURSOR_HAND);
      return 1;
    case FL_LEAVE:
      if (window()) window()->cursor(FL_CURSOR_DEFAULT);
      return 1;
    case FL_PUSH:
      // Accepting the press makes FLTK send the release here too, even from outside the label.
      return Fl::event_button() == FL_LEFT_MOUSE ? 1 : 0;
    case FL_RELEASE:
      // A click is a press and a release inside the label.
      if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_inside(this)) m_link.click();
      return 1;
    default:
      return Fl_Box::handle(event);
  }
}

}  // namespace mirte::x11
