#pragma once

#include <string>
#include <string_view>

namespace mirte::x11 {

// The family to draw the dialog's Japanese text with: "ＭＳ Ｐゴシック" (or its English name) when
// installed, else a known proportional Japanese Gothic face, else the first face fontconfig
// offers for Japanese that has a glyph for every character of `sample`; empty when nothing fits.
std::string japanese_gothic_family(std::string_view sample);

}  // namespace mirte::x11
