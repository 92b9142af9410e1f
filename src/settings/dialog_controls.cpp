#include "settings/dialog_controls.h"

#include <algorithm>
#include <utility>

namespace mirte::settings {

ScrollBarModel::ScrollBarModel(std::int32_t min, std::int32_t max, std::int32_t position)
    : m_min(min), m_max(std::max(min, max)), m_position(std::clamp(position, m_min, m_max)) {}

void ScrollBarModel::set_position(std::int32_t value) {
  const std::int32_t clamped = std::clamp(value, m_min, m_max);
  if (clamped == m_position) return;
  m_position = clamped;
  if (m_on_change) m_on_change();
}

std::int32_t ScrollBarModel::step_from(int direction) const {
  // Within min..max a step of one never overflows; stay there at the ends.
  if (direction > 0) return m_position < m_max ? m_position + 1 : m_max;
  if (direction < 0) return m_position > m_min ? m_position - 1 : m_min;
  return m_position;
}

RadioGroupModel::RadioGroupModel(std::vector<std::string> items, std::int32_t item_index)
    : m_items(std::move(items)), m_item_index(-1) {
  set_item_index(item_index);
}

void RadioGroupModel::set_item_index(std::int32_t value) {
  const auto last = static_cast<std::int32_t>(m_items.size()) - 1;
  m_item_index = std::clamp(value, std::int32_t{-1}, last);
}

void RadioGroupModel::click_item(std::int32_t index) {
  if (index >= 0 && index < static_cast<std::int32_t>(m_items.size())) m_item_index = index;
}

}  // namespace mirte::settings
