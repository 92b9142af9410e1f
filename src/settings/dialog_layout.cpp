/*
 * Works out, from the layout table, the item boxes of a radio group and the set of non-ASCII
 * characters the dialog shows.
 */
#include "settings/dialog_layout.h"

namespace mirte::settings {
namespace {

// Appends each character of `text` outside ASCII (a UTF-8 lead byte and its continuation
// bytes) that `out` does not hold yet.
void add_non_ascii(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const std::string_view character = text.substr(i, end - i);
    // In valid UTF-8 a whole sequence matches only at a character boundary, so a plain substring
    // search finds no false duplicates.
    if (out.find(character) == std::string::npos) out.append(character);
    i = end;
  }
}

}  // namespace

std::vector<LayoutBox> radio_item_boxes(const ControlLayout& group) {
  constexpr std::int32_t kItemInset = 8, kItemRightMargin = 2, kBottomMargin = 5;
  const auto rows = static_cast<std::int32_t>(group.items.size());
  std::vector<LayoutBox> boxes;
  // Returning here keeps the divisions by rows below from dividing by zero.
  if (rows == 0) return boxes;
  const LayoutBox& box = group.box;
  // For the background group (top 56, height 97, font 12), spare is 97 - 12 - 5 = 80: rows are 26
  // high, half the remainder of 2 goes above them, and the boxes start at 70, 96 and 122.
  const std::int32_t spare = box.height - group.font.size - kBottomMargin;
  const std::int32_t row_height = spare / rows;
  const std::int32_t top = group.font.size + 1 + (spare % rows) / 2;
  for (std::int32_t i = 0; i < rows; ++i) {
    boxes.push_back({box.left + kItemInset, box.top + top + i * row_height,
                     box.width - kItemInset - kItemRightMargin, row_height});
  }
  return boxes;
}

std::string non_ascii_characters(const DialogLayout& layout) {
  std::string out;
  add_non_ascii(layout.caption, out);
  for (const ControlLayout& control : layout.controls) {
    add_non_ascii(control.caption, out);
    for (std::string_view item : control.items) add_non_ascii(item, out);
  }
  return out;
}

}  // namespace mirte::settings
