#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

#include <functional>

#include "settings/dialog_controls.h"
#include "settings/link_label.h"

namespace mirte::x11 {

// A horizontal scroll bar whose position lives in a ScrollBarModel: every move the user makes
// (arrows, clicks beside the thumb, Home/End, keys, dragging) goes through the model, which clamps
// and notifies; the bar then shows the model's position.
class BoundScrollbar final : public Fl_Scrollbar {
 public:
  BoundScrollbar(int x, int y, int w, int h, settings::ScrollBarModel& model);
  int handle(int event) override;
  void draw() override;
  // Shows the model's position.
  void sync() { value(m_model.position()); }

 private:
  static void changed(Fl_Widget* widget, void*);
  settings::ScrollBarModel& m_model;
};

// A group box: an etched frame with its caption set into the top edge.
class GroupBox final : public Fl_Group {
 public:
  GroupBox(int x, int y, int w, int h, const char* caption);

 protected:
  void draw() override;
};

// A label whose text starts exactly at its top-left corner (FLTK insets left-aligned labels by a
// few pixels) and is drawn as written ('@' is no symbol here), underlined if asked.
class TextLabel : public Fl_Box {
 public:
  TextLabel(Fl_Boxtype box, int x, int y, int w, int h, Fl_Font font, int size, Fl_Color colour,
            bool underline = false);

 protected:
  void draw() override;

 private:
  bool m_underline;
};

// The link label's widget: a hand cursor; a click with the primary button opens its caption through
// the portable LinkLabel.
class LinkLabelWidget final : public TextLabel {
 public:
  LinkLabelWidget(int x, int y, int w, int h, Fl_Font font, int size, Fl_Color colour,
                  settings::LinkLabel& link);
  int handle(int event) override;

 private:
  settings::LinkLabel& m_link;
};

}  // namespace mirte::x11
