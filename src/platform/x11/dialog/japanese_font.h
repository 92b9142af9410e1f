#pragma once

#include <string>
#include <string_view>

namespace mirte::x11 {

// The family to draw Japanese text with: `face` (or, for the usual Windows face, its English name)
// when installed, else a known proportional Japanese Gothic face, else the first face fontconfig
// offers for Japanese that has a glyph for every character of `sample`; empty when nothing fits.
std::string japanese_gothic_family(std::string_view face, std::string_view sample);

// The family for the settings dialog: its layout's face, or one with every character it shows.
std::string dialog_font_family();

}  // namespace mirte::x11
