#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

#include <functional>

#include "settings/dialog_controls.h"
#include "settings/ht_label.h"

namespace mirte::x11 {

// A horizontal scroll bar whose position lives in a ScrollBarModel: every move the user makes
// (arrows, clicks beside the thumb, Home/End, keys, dragging) goes through the model, which clamps
// and notifies; the bar then shows the model's position.
class BoundScrollbar final : public Fl_Scrollbar {
 public:
  BoundScrollbar(int x, int y, int w, int h, settings::ScrollBarModel& model);
  int handle(int event) override;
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

// The hyperlink label: navy, underlined, a hand cursor; a click with the primary button opens
// its caption through THTLabel.
class LinkLabel final : public Fl_Box {
 public:
  LinkLabel(int x, int y, int w, int h, settings::THTLabel& link);
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  settings::THTLabel& m_link;
};

}  // namespace mirte::x11
