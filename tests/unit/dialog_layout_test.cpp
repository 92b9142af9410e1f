/*
 * Checks the settings dialog's layout as plain data, without opening a window. The first tests
 * walk the table of controls and hold it to rules that code using it can build on: boxes inside
 * the client area, unique names, a tab order without gaps, and ranges whose position lies within
 * them. The others check what is derived from the table, namely the sample of non-ASCII characters
 * and the boxes of the radio items.
 */
#include "settings/dialog_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace mirte::settings {
namespace {

const DialogLayout& layout() {
  return kSettingsDialog;
}

// A kind not listed here counts as out of Tab's reach, and its controls must then carry the tab
// order -1.
bool reached_by_tab(ControlKind kind) {
  return kind == ControlKind::button || kind == ControlKind::scroll_bar || kind == ControlKind::radio_group;
}

TEST(DialogLayout, EveryControlLiesInsideTheClientArea) {
  for (const ControlLayout& c : layout().controls) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_GE(c.box.left, 0);
    EXPECT_GE(c.box.top, 0);
    EXPECT_GT(c.box.width, 0);
    EXPECT_GT(c.box.height, 0);
    EXPECT_LE(c.box.left + c.box.width, layout().client_width);
    EXPECT_LE(c.box.top + c.box.height, layout().client_height);
  }
}

TEST(DialogLayout, NamesAreUniqueAndTheLiveLabelFollowsAScrollBar) {
  std::set<std::string_view> names;
  // insert reports false for a name already in the set. Names have to be unique because `follows`
  // refers to a control by its name alone.
  for (const ControlLayout& c : layout().controls) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  for (const ControlLayout& c : layout().controls) {
    if (c.follows.empty()) continue;
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(c.kind, ControlKind::label);
    const auto followed = std::find_if(layout().controls.begin(), layout().controls.end(),
                                       [&](const ControlLayout& other) { return other.name == c.follows; });
    // Must stop the test here, since the next line would otherwise dereference the end iterator.
    ASSERT_NE(followed, layout().controls.end());
    EXPECT_EQ(followed->kind, ControlKind::scroll_bar);
  }
}

TEST(DialogLayout, TabOrderIsUniqueAndCoversExactlyTheControlsTabReaches) {
  std::vector<std::int32_t> orders;
  for (const ControlLayout& c : layout().controls) {
    SCOPED_TRACE(std::string(c.name));
    if (reached_by_tab(c.kind)) {
      EXPECT_GE(c.tab_order, 0);
      orders.push_back(c.tab_order);
    } else {
      EXPECT_EQ(c.tab_order, -1);
    }
  }
  std::sort(orders.begin(), orders.end());
  std::vector<std::int32_t> expected(orders.size());
  // Sorted, the orders must read 0, 1, 2, 3, so a gap, a repeat or a start at 1 fails.
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int32_t>(i);
  EXPECT_EQ(orders, expected);
  EXPECT_EQ(orders.size(), 4u);  // OK, the two scroll bars, the radio group
}

TEST(DialogLayout, RangesAndItemsAreWorkable) {
  for (const ControlLayout& c : layout().controls) {
    SCOPED_TRACE(std::string(c.name));
    if (c.kind == ControlKind::scroll_bar) {
      EXPECT_LE(c.range.min, c.range.position);
      EXPECT_LE(c.range.position, c.range.max);
      EXPECT_GE(c.range.line, 1);
      EXPECT_GE(c.range.page, 1);
    } else if (c.kind == ControlKind::radio_group) {
      EXPECT_FALSE(c.items.empty());
      // -1 is accepted beside the real indexes, while an index equal to the number of items is
      // not.
      EXPECT_GE(c.item_index, -1);
      EXPECT_LT(c.item_index, static_cast<std::int32_t>(c.items.size()));
    } else {
      EXPECT_TRUE(c.items.empty());
    }
  }
}

TEST(DialogLayout, ColoursAreRedGreenBlue) {
  // Written $BBGGRR in the design: navy is $800000.
  EXPECT_EQ(control_named("link_label").font.colour, 0x000080u);
  EXPECT_EQ(control_named("title_label").font.colour, 0x000000u);
}

TEST(DialogLayout, FontSampleHoldsEachCharacterOutsideAsciiOnce) {
  const std::string_view items[] = {"黒", "テ黒𠮷"};
  const ControlLayout controls[] = {
      {.name = "a", .caption = "O K"},
      {.name = "b", .caption = "aミb", .items = items},
      {.name = "c", .kind = ControlKind::link_label, .caption = "http://x.invalid/ホ"},
  };
  const DialogLayout fixture{.caption = "ミルテ 1", .controls = controls};
  // The order is that of first appearance: the window's caption, then each control's caption and
  // its items. The second テ and 黒 are dropped, and 𠮷, four bytes in UTF-8, must come through
  // whole.
  EXPECT_EQ(non_ascii_characters(fixture), "ミルテ黒𠮷ホ");
  EXPECT_EQ(non_ascii_characters(DialogLayout{}), "");
}

TEST(DialogLayout, FontSampleOfTheDialogCoversItsCaptionGroupAndItems) {
  const std::string sample = non_ascii_characters(layout());
  // In UTF-8 each byte of a non-ASCII character is 0x80 or more, so testing single bytes is
  // enough. The cast matters where char is signed and such bytes are negative.
  EXPECT_TRUE(std::none_of(sample.begin(), sample.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  // Characters found only in the window's caption, the group's caption, an item and a promotional line.
  for (const char* character : {"設", "背", "星", "ぞ"})
    EXPECT_NE(sample.find(character), std::string::npos) << character;
}

// The radio items stand in one column inside their group's frame, below its caption, one after the other.
TEST(DialogLayout, RadioItemsFillTheirGroupBelowTheCaption) {
  const std::vector<LayoutBox> rows = radio_item_boxes(kBackgroundGroup);
  ASSERT_EQ(rows.size(), kBackgroundGroup.items.size());
  const LayoutBox& group = kBackgroundGroup.box;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(rows[i].left, group.left);
    EXPECT_LT(rows[i].left + rows[i].width, group.left + group.width);
    // The caption takes up at least the font's size at the top of the frame, so the first item has
    // to start lower than that.
    EXPECT_GT(rows[i].top, group.top + kBackgroundGroup.font.size);
    EXPECT_LT(rows[i].top + rows[i].height, group.top + group.height);
    EXPECT_GE(rows[i].height, kBackgroundGroup.font.size);
    if (i > 0) {
      // Each item starts exactly where the one above ends, leaving neither gap nor overlap between
      // them.
      EXPECT_EQ(rows[i].top, rows[i - 1].top + rows[i - 1].height);
    }
  }
  ControlLayout empty = kBackgroundGroup;
  empty.items = {};
  EXPECT_TRUE(radio_item_boxes(empty).empty());
}

}  // namespace
}  // namespace mirte::settings
