/*
 * Drives the settings dialog's model without a window, with an in-memory store and a host that
 * only records what it is asked to do. Creating the form reads the three settings into its
 * controls, activating it fills in the count text, and OK writes the controls' values back and
 * closes. The store and the host each keep a call log, and most dialog tests compare these logs to
 * check order as well as outcome. The later tests exercise the scroll bar and radio group models
 * on their own and check the form against its layout table.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/memory_store.h"

namespace mirte::settings {
namespace {

// Turns each request into one log entry, in order of arrival, so a test can check that something
// did not happen as well as that it did.
class FakeHost final : public DialogHost {
 public:
  std::vector<std::string> calls;
  void hide_application_window() override { calls.push_back("hide"); }
  void close_dialog() override { calls.push_back("close"); }
  void show_error_box(std::string_view message) override { calls.push_back("error " + std::string(message)); }
  void count_text_changed() override { calls.push_back("count_label"); }
};

struct Dialog {
  MemoryStore store;
  FakeHost host;
  // Built from the two members above, so it must stay declared after them: members are initialised
  // in declaration order.
  DialogModel form{store, host};

  // Creation must come first: it loads the settings, and activation then shows the count they
  // produced.
  void open() {
    form.created();
    form.activated();
  }
};

struct OpenCase {
  const char* name;
  std::map<std::string, std::int32_t, std::less<>> file;
  std::int32_t speed, number, bk;
};

TEST(SettingsDialog, OpensWithTheFilesValuesClamped) {
  // Each row gives the stored values and what the controls must show. Number 80 stops at 50, and
  // BkGround -3 stops at -1, which means no selection. The INT32 extremes must clamp the same way.
  const OpenCase cases[] = {
      {"no file: the dialog's defaults", {}, 170, 15, 0},
      {"in range", {{"Speed", 60}, {"Number", 3}, {"BkGround", 1}}, 60, 3, 1},
      {"above the ranges", {{"Speed", 500}, {"Number", 80}, {"BkGround", 7}}, 300, 50, 2},
      {"below the ranges", {{"Speed", 20}, {"Number", 0}, {"BkGround", -3}}, 50, 1, -1},
      {"extremes", {{"Speed", INT32_MIN}, {"Number", INT32_MAX}, {"BkGround", INT32_MIN}}, 50, 50, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    // Set before open(), because creation is when the store is read.
    d.store.values = c.file;
    d.open();
    EXPECT_EQ(d.form.speed_bar.position(), c.speed);
    EXPECT_EQ(d.form.count_bar.position(), c.number);
    EXPECT_EQ(d.form.background_group.item_index(), c.bk);
    EXPECT_EQ(d.form.count_text, std::to_string(c.number));
    d.form.ok_button_clicked();
    // OK writes what the controls hold, not what was read: a stored Speed of 500 goes back as 300.
    EXPECT_EQ(d.store.calls.back(), "write Speed=" + std::to_string(c.speed) + " Number=" +
                                        std::to_string(c.number) + " BkGround=" + std::to_string(c.bk));
    EXPECT_EQ(d.host.calls.back(), "close");
  }
}

TEST(SettingsDialog, CreationPutsEachValueInItsControlStraightAfterItsRead) {
  Dialog d;
  // 80 is clamped to 50, which differs from the initial 15, so the bar reports a change.
  d.store.values = {{"Number", 80}};
  // count_bar's change fires during creation, after the Number read and before the BkGround read.
  d.form.count_bar.on_change([&] {
    // Logged among the store's own calls, so that one list shows where the change falls between
    // the reads.
    d.store.calls.push_back("count_bar " + std::to_string(d.form.count_bar.position()));
    d.form.count_changed();
  });
  d.form.created();
  EXPECT_EQ(d.store.calls,
            (std::vector<std::string>{"read Speed", "read Number", "count_bar 50", "read BkGround"}));
  // The count text is updated while creation is still running, before the application window is
  // hidden.
  EXPECT_EQ(d.host.calls, (std::vector<std::string>{"count_label", "hide"}));
  EXPECT_EQ(d.form.count_text, "50");
}

// With an empty store Number is 15, where the bar already stands. No change fires, so only
// activation can fill the text.
TEST(SettingsDialog, UnchangedNumberLeavesTheCountTextEmptyUntilActivation) {
  Dialog d;
  d.form.created();
  EXPECT_EQ(d.form.count_text, "");
  EXPECT_EQ(d.host.calls, (std::vector<std::string>{"hide"}));
  d.form.activated();
  EXPECT_EQ(d.form.count_text, "15");
  // The second hide comes from activation, which hides the window again before it updates the
  // count.
  EXPECT_EQ(d.host.calls, (std::vector<std::string>{"hide", "hide", "count_label"}));
}

TEST(SettingsDialog, CountTextFollowsEveryMoveOfTheCountBar) {
  Dialog d;
  d.open();
  auto& num = d.form.count_bar;
  num.line_step(+1);
  EXPECT_EQ(d.form.count_text, "16");
  // A page here moves by one, so two pages left take 16 to 14.
  num.page_step(-1);
  num.page_step(-1);
  EXPECT_EQ(d.form.count_text, "14");
  for (int v : {20, 33, 49}) {
    num.drag_to(v);
    EXPECT_EQ(d.form.count_text, std::to_string(v));
  }
  num.jump_to_max();
  EXPECT_EQ(d.form.count_text, "50");
  num.jump_to_min();
  EXPECT_EQ(d.form.count_text, "1");
  d.form.ok_button_clicked();
  // Speed and BkGround were never touched and are written with their defaults.
  EXPECT_EQ(d.store.calls.back(), "write Speed=170 Number=1 BkGround=0");
}

TEST(SettingsDialog, ClosingWithoutOkWritesNothing) {
  Dialog d;
  d.open();
  d.form.speed_bar.drag_to(290);
  // Both controls now differ from what was read, so a handler that saved at once would add a write
  // to the log.
  d.form.background_group.click_item(2);
  // The window simply goes away: no handler of the dialog writes.
  EXPECT_EQ(d.store.calls, (std::vector<std::string>{"read Speed", "read Number", "read BkGround"}));
}

TEST(SettingsDialog, FailedOkKeepsTheDialogOpenWithTheUsersValues) {
  Dialog d;
  d.store.values = {{"BkGround", -3}};
  d.open();
  d.form.count_bar.drag_to(42);
  d.form.speed_bar.line_step(-1);
  // Switched on only after the dialog is open and edited, so the failure hits the OK alone.
  d.store.fail_writes = true;
  d.form.ok_button_clicked();
  EXPECT_EQ(d.host.calls.back(), "error " + d.store.write_failure);
  EXPECT_EQ(d.form.speed_bar.position(), 169);
  EXPECT_EQ(d.form.count_bar.position(), 42);
  // Still -1: a failed write must not select an item for the user.
  EXPECT_EQ(d.form.background_group.item_index(), -1);
  EXPECT_EQ(d.form.count_text, "42");

  d.form.background_group.click_item(1);
  d.store.fail_writes = false;
  d.form.ok_button_clicked();
  // The retry takes the controls' current values, including the item clicked after the failure.
  EXPECT_EQ(d.store.calls.back(), "write Speed=169 Number=42 BkGround=1");
  EXPECT_EQ(d.host.calls.back(), "close");
}

TEST(ScrollBarModel, NotifiesExactlyOnRealChanges) {
  struct Move {
    const char* name;
    void (*apply)(ScrollBarModel&);
    std::int32_t position;
    bool notified;
  };
  // The moves run in order on one bar, each starting where the last one ended, so inserting or
  // reordering rows changes the expected results. "Set above max" starts at 300 and is clamped to
  // 300, hence no notification.
  const Move moves[] = {
      {"set inside", [](ScrollBarModel& s) { s.set_position(100); }, 100, true},
      {"set the same", [](ScrollBarModel& s) { s.set_position(100); }, 100, false},
      {"line right", [](ScrollBarModel& s) { s.line_step(+1); }, 101, true},
      {"page left", [](ScrollBarModel& s) { s.page_step(-1); }, 100, true},
      {"jump to max", [](ScrollBarModel& s) { s.jump_to_max(); }, 300, true},
      {"line right at max", [](ScrollBarModel& s) { s.line_step(+1); }, 300, false},
      {"set above max", [](ScrollBarModel& s) { s.set_position(INT32_MAX); }, 300, false},
      {"set below min", [](ScrollBarModel& s) { s.set_position(INT32_MIN); }, 50, true},
      {"page left at min", [](ScrollBarModel& s) { s.page_step(-1); }, 50, false},
      {"jump to min at min", [](ScrollBarModel& s) { s.jump_to_min(); }, 50, false},
      {"drag", [](ScrollBarModel& s) { s.drag_to(51); }, 51, true},
  };
  ScrollBarModel bar({.min = 50, .max = 300, .position = 170});
  int notified = 0;
  bar.on_change([&] { ++notified; });
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    // Reset for each move, so a count of 1 also rules out a double notification.
    notified = 0;
    m.apply(bar);
    EXPECT_EQ(bar.position(), m.position);
    EXPECT_EQ(notified, m.notified ? 1 : 0);
  }
}

TEST(ScrollBarModel, StepsByItsLineAndPageAndStopsAtTheEnds) {
  struct Step {
    const char* name;
    ScrollRange range;
    void (*apply)(ScrollBarModel&);
    std::int32_t position;
  };
  // Ranges are min, max, position, line, page, and each row gets a fresh bar. A line left of 3
  // takes 50 to 47. In the last two rows a plain 32-bit sum would overflow, yet the position must
  // stop at the limit.
  const Step steps[] = {
      {"page right", {0, 100, 50, 1, 10}, [](ScrollBarModel& s) { s.page_step(+1); }, 60},
      {"line left", {0, 100, 50, 3, 10}, [](ScrollBarModel& s) { s.line_step(-1); }, 47},
      {"page right past max", {0, 100, 95, 1, 10}, [](ScrollBarModel& s) { s.page_step(+1); }, 100},
      {"line left past min", {0, 100, 2, 3, 10}, [](ScrollBarModel& s) { s.line_step(-1); }, 0},
      {"page past INT32_MAX",
       {INT32_MIN, INT32_MAX, INT32_MAX - 1, 1, INT32_MAX},
       [](ScrollBarModel& s) { s.page_step(+1); },
       INT32_MAX},
      {"page past INT32_MIN",
       {INT32_MIN, INT32_MAX, INT32_MIN + 1, 1, INT32_MAX},
       [](ScrollBarModel& s) { s.page_step(-1); },
       INT32_MIN},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ScrollBarModel bar(s.range);
    s.apply(bar);
    EXPECT_EQ(bar.position(), s.position);
  }
}

TEST(SettingsDialog, ModelTakesItsRangesAndItemsFromTheLayout) {
  // Neither created nor activated, so the controls still hold the layout's initial values.
  Dialog d;
  int bound = 0;
  for (const ControlLayout& c : kSettingsDialog.controls) {
    SCOPED_TRACE(std::string(c.name));
    if (c.kind == ControlKind::scroll_bar) {
      const ScrollBarModel* bar = d.form.scroll_bar(c.name);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->min(), c.range.min);
      EXPECT_EQ(bar->max(), c.range.max);
      EXPECT_EQ(bar->position(), c.range.position);
      EXPECT_EQ(bar->line(), c.range.line);
      EXPECT_EQ(bar->page(), c.range.page);
      ++bound;
    } else if (c.kind == ControlKind::radio_group) {
      const RadioGroupModel* group = d.form.radio_group(c.name);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->items(), std::vector<std::string>(c.items.begin(), c.items.end()));
      EXPECT_EQ(group->item_index(), c.item_index);
      ++bound;
    } else {
      // Other kinds of control have no model, and both lookups answer null for their names.
      EXPECT_EQ(d.form.scroll_bar(c.name), nullptr);
      EXPECT_EQ(d.form.radio_group(c.name), nullptr);
    }
  }
  // Makes sure the loop really met the two bars and the group.
  EXPECT_EQ(bound, 3);
  // Each name reaches its own model.
  EXPECT_EQ(d.form.scroll_bar("speed_bar"), &d.form.speed_bar);
  EXPECT_EQ(d.form.scroll_bar("count_bar"), &d.form.count_bar);
  EXPECT_EQ(d.form.radio_group("background_group"), &d.form.background_group);
}

TEST(RadioGroupModel, ClampsAndNeverReturnsToNoSelectionByClicks) {
  RadioGroupModel group({"a", "b", "c"}, 0);
  const std::pair<std::int32_t, std::int32_t> sets[] = {{2, 2},   {3, 2},          {INT32_MAX, 2}, {-1, -1},
                                                        {-3, -1}, {INT32_MIN, -1}, {1, 1}};
  for (auto [value, expected] : sets) {
    group.set_item_index(value);
    EXPECT_EQ(group.item_index(), expected) << value;
  }
  // Clicks start from no selection, so clamping the out-of-range 3 to item 2 would show up as a
  // failure.
  group.set_item_index(-1);
  group.click_item(-1);
  group.click_item(3);
  EXPECT_EQ(group.item_index(), -1);
  group.click_item(0);
  EXPECT_EQ(group.item_index(), 0);
}

}  // namespace
}  // namespace mirte::settings
