/*
 * Holds the state behind a scroll bar and a radio group, with no drawing. Moves of the bar end in
 * set_position, which stores the clamped value before it runs the handler. The radio group changes
 * without notifying.
 */
#include "settings/dialog_controls.h"

#include <algorithm>
#include <utility>

namespace mirte::settings {

// Members are set in declaration order, so both ends exist before the position is clamped. A max
// below min is raised to min, because std::clamp needs ordered ends.
ScrollBarModel::ScrollBarModel(const ScrollRange& range)
    : m_min(range.min),
      m_max(std::max(range.min, range.max)),
      m_position(std::clamp(range.position, m_min, m_max)),
      m_line(range.line),
      m_page(range.page) {}

void ScrollBarModel::set_position(std::int32_t value) {
  const std::int32_t clamped = std::clamp(value, m_min, m_max);
  if (clamped == m_position) return;
  m_position = clamped;
  if (m_on_change) m_on_change();
}

// Only the sign of direction counts: from 50 on a 1..50 bar, a step up gives 51, cut back to 50.
std::int32_t ScrollBarModel::step_from(int direction, std::int32_t amount) const {
  // In 64 bits a step cannot overflow; set_position clamps it to the ends.
  const std::int64_t step = direction > 0 ? amount : direction < 0 ? -std::int64_t{amount} : 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(m_position + step, m_min, m_max));
}

RadioGroupModel::RadioGroupModel(std::vector<std::string> items, std::int32_t item_index)
    : m_items(std::move(items)), m_item_index(-1) {
  set_item_index(item_index);
}

RadioGroupModel::RadioGroupModel(std::span<const std::string_view> items, std::int32_t item_index)
    : RadioGroupModel(std::vector<std::string>(items.begin(), items.end()), item_index) {}

// With no items, last is -1 and so is the result.
void RadioGroupModel::set_item_index(std::int32_t value) {
  const auto last = static_cast<std::int32_t>(m_items.size()) - 1;
  m_item_index = std::clamp(value, std::int32_t{-1}, last);
}

void RadioGroupModel::click_item(std::int32_t index) {
  if (index >= 0 && index < static_cast<std::int32_t>(m_items.size())) m_item_index = index;
}

}  // namespace mirte::settings
