#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirte::settings {

// A scroll bar's range, its starting position, and how far an arrow (line) and a click beside
// the thumb (page) move it.
struct ScrollRange {
  std::int32_t min = 0, max = 0, position = 0;
  std::int32_t line = 1, page = 1;
};

// A scroll bar's position as the dialog relies on it: every change goes through set_position,
// which clamps to min..max and notifies only when the position really changes.
class ScrollBarModel {
 public:
  explicit ScrollBarModel(const ScrollRange& range);

  std::int32_t min() const { return m_min; }
  std::int32_t max() const { return m_max; }
  std::int32_t position() const { return m_position; }
  std::int32_t line() const { return m_line; }
  std::int32_t page() const { return m_page; }
  void set_position(std::int32_t value);
  // Called after each real change of the position.
  void on_change(std::function<void()> handler) { m_on_change = std::move(handler); }

  // The user's moves: an arrow (+1 or -1 line), a click beside the thumb (+1 or -1 page), a jump
  // to either end, a thumb drag.
  void line_step(int direction) { set_position(step_from(direction, m_line)); }
  void page_step(int direction) { set_position(step_from(direction, m_page)); }
  void jump_to_min() { set_position(m_min); }
  void jump_to_max() { set_position(m_max); }
  void drag_to(std::int32_t value) { set_position(value); }

 private:
  std::int32_t step_from(int direction, std::int32_t amount) const;

  std::int32_t m_min, m_max, m_position, m_line, m_page;
  std::function<void()> m_on_change;
};

// A radio group's selected item: -1 for none, else the item's index.
class RadioGroupModel {
 public:
  RadioGroupModel(std::vector<std::string> items, std::int32_t item_index);
  RadioGroupModel(std::span<const std::string_view> items, std::int32_t item_index);

  const std::vector<std::string>& items() const { return m_items; }
  std::int32_t item_index() const { return m_item_index; }
  // Clamps to -1 .. items - 1.
  void set_item_index(std::int32_t value);
  // The user clicks item `index`; there is no click that clears the selection.
  void click_item(std::int32_t index);

 private:
  std::vector<std::string> m_items;
  std::int32_t m_item_index;
};

}  // namespace mirte::settings
