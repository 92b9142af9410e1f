#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "settings/dialog_controls.h"

// The settings dialog's layout as plain data: every backend draws its window from this one
// table, and the dialog's logic takes its ranges and items from it.
namespace mirte::settings {

enum class ControlKind { button, scroll_bar, radio_group, label, link_label, image };

// A font of the dialog's face: character height in pixels, style and colour.
struct FontStyle {
  std::int32_t size = 12;
  bool bold = false;
  bool underline = false;
  gfx::Pixel colour = gfx::from_bgr(0x000000);  // black
};

// Left, top, width and height in pixels within the client area.
struct LayoutBox {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// One control. Labels size themselves to their text: their boxes are those of the design-time
// text, and their left-top corner is where the text starts.
struct ControlLayout {
  std::string_view name{};
  ControlKind kind = ControlKind::label;
  LayoutBox box{};
  std::string_view caption{};  // a link label's caption is its address; an image shows the form's icon
  FontStyle font{};
  std::int32_t tab_order = -1;                // -1: Tab never stops here
  ScrollRange range{};                        // scroll bars
  std::span<const std::string_view> items{};  // radio groups: one column of items
  std::int32_t item_index = -1;               // radio groups: the item selected at first
  std::string_view follows{};                 // a label that shows this scroll bar's position
};

// The dialog: its caption, client size, font and controls (in the order they appear, top to bottom).
struct DialogLayout {
  std::string_view caption{};
  std::int32_t client_width = 0, client_height = 0;
  std::string_view font_face{};
  FontStyle font{};
  std::span<const ControlLayout> controls{};
};

// The form's own font (12 pixels, the window text colour: black), for controls that name no other.
inline constexpr FontStyle kFormFont{};
inline constexpr std::string_view kBackgroundItems[] = {"星空", "黒", "デスクトップ"};

inline constexpr ControlLayout kSettingsDialogControls[] = {
    {.name = "icon", .kind = ControlKind::image, .box = {8, 5, 32, 32}},
    {.name = "title_label",
     .box = {48, 13, 165, 17},
     .caption = "ミルテ",
     .font = {.size = 17, .bold = true}},
    {.name = "version_label", .box = {171, 31, 75, 13}, .caption = "ver 1.2  2000", .font = {.size = 13}},
    {.name = "ok_button",
     .kind = ControlKind::button,
     .box = {272, 8, 65, 33},
     .caption = "O K",
     .font = {.size = 17},
     .tab_order = 0},
    {.name = "speed_caption", .box = {70, 58, 60, 15}, .caption = "動作速度", .font = {.size = 15}},
    {.name = "fast_label", .box = {13, 60, 29, 15}, .caption = "速い", .font = {.size = 15}},
    {.name = "slow_label", .box = {168, 60, 29, 15}, .caption = "遅い", .font = {.size = 15}},
    {.name = "speed_bar",
     .kind = ControlKind::scroll_bar,
     .box = {19, 83, 166, 15},
     .tab_order = 1,
     .range = {.min = 50, .max = 300, .position = 170, .line = 1, .page = 1}},
    {.name = "count_caption", .box = {70, 116, 69, 15}, .caption = "ひよこの数", .font = {.size = 15}},
    {.name = "count_min_label", .box = {19, 116, 8, 16}, .caption = "1", .font = {.size = 16}},
    {.name = "count_max_label", .box = {171, 116, 16, 16}, .caption = "50", .font = {.size = 16}},
    {.name = "count_bar",
     .kind = ControlKind::scroll_bar,
     .box = {19, 139, 166, 15},
     .tab_order = 2,
     .range = {.min = 1, .max = 50, .position = 15, .line = 1, .page = 1}},
    {.name = "count_label", .box = {195, 139, 5, 16}, .font = {.size = 16}, .follows = "count_bar"},
    {.name = "background_group",
     .kind = ControlKind::radio_group,
     .box = {224, 56, 105, 97},
     .caption = "背景",
     .font = kFormFont,
     .tab_order = 3,
     .items = kBackgroundItems,
     .item_index = 0},
    {.name = "other_savers_label",
     .box = {32, 176, 208, 12},
     .caption = "ほかのスクリーンセーバーもどうぞ。",
     .font = kFormFont},
    {.name = "homepage_label",
     .box = {76, 192, 233, 12},
     .caption = "ホームページにも遊びに来てください。",
     .font = kFormFont},
    {.name = "link_label",
     .kind = ControlKind::link_label,
     .box = {72, 208, 160, 12},
     .caption = "http://mirte.invalid/",
     .font = {.size = 12, .underline = true, .colour = gfx::from_bgr(0x800000)}},  // navy
    {.name = "team_label",
     .box = {80, 230, 201, 12},
     .caption = "mirte 開発チーム  dev@mirte.invalid",
     .font = kFormFont},
};

inline constexpr DialogLayout kSettingsDialog{
    .caption = "ミルテの設定",
    .client_width = 351,
    .client_height = 248,
    .font_face = "ＭＳ Ｐゴシック",
    .font = kFormFont,
    .controls = kSettingsDialogControls,
};

// Only called where a name is missing from the table, which makes the lookup below fail to compile.
void no_control_of_that_name();

// The control of that name, found while compiling.
consteval const ControlLayout& control_named(std::string_view name) {
  for (const ControlLayout& control : kSettingsDialogControls) {
    if (control.name == name) return control;
  }
  no_control_of_that_name();
  return kSettingsDialogControls[0];
}

inline constexpr const ControlLayout& kSpeedBar = control_named("speed_bar");
inline constexpr const ControlLayout& kCountBar = control_named("count_bar");
inline constexpr const ControlLayout& kBackgroundGroup = control_named("background_group");

// Where a radio group's items go: one column inset from its frame's left edge and short of its right
// one, sharing out the height between the caption's line and the frame's bottom, one box per item.
std::vector<LayoutBox> radio_item_boxes(const ControlLayout& group);

// Every character outside ASCII that the dialog shows (caption, control captions, items), each
// once in order of first appearance: what the dialog's font must have a glyph for.
std::string non_ascii_characters(const DialogLayout& layout);

}  // namespace mirte::settings
