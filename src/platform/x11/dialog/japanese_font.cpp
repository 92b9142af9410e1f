/*
 * Picks a font family for Japanese text through fontconfig, stopping at the first success: the
 * wanted face, then a list of known names, then a search of fontconfig's sorted fonts. The first
 * two steps go by name alone; the sample's characters matter just in the search. Patterns and font
 * sets are freed by their unique_ptr, and strings read from them are copied into std::string
 * before that happens.
 */
#include "platform/x11/dialog/japanese_font.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

#include "settings/dialog_layout.h"

namespace mirte::x11 {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

std::vector<FcChar32> code_points(std::string_view utf8) {
  std::vector<FcChar32> points;
  const auto* p = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 c = 0;
    const int used = FcUtf8ToUcs4(p, &c, left);
    // Malformed UTF-8 ends the decoding; the characters before it are kept.
    if (used <= 0) break;
    points.push_back(c);
    p += used;
    left -= used;
  }
  return points;
}

// The charset still belongs to the pattern, so it is not freed here. With no points, a font that
// has a charset passes.
bool covers(FcPattern* font, const std::vector<FcChar32>& points) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  for (FcChar32 c : points) {
    if (!FcCharSetHasChar(charset, c)) return false;
  }
  return true;
}

std::string family_of(FcPattern* font) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(family);
}

Pattern request(const char* family) {
  Pattern p(FcPatternCreate());
  FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(p.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Matching and sorting expect a pattern with the configuration's rules applied first, then
  // defaults for what is still unset.
  FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
  FcDefaultSubstitute(p.get());
  return p;
}

// True when the installed font that `family` resolves to is really that family, not a substitute.
bool installed(const char* family) {
  Pattern p = request(family);
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, p.get(), &result));
  if (!match) return false;
  FcChar8* name = nullptr;
  // FcFontMatch returns the nearest font even for an unknown family, so the names decide. A font
  // can carry several, such as one per language.
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  }
  return false;
}

}  // namespace

std::string japanese_gothic_family(std::string_view face, std::string_view sample) {
  if (!FcInit()) return {};
  const std::string wanted(face);
  if (!wanted.empty() && installed(wanted.c_str())) return wanted;
  // Then proportional Gothic faces common on Linux desktops: the fontconfig order below tends to
  // put fixed-width Japanese faces first.
  for (const char* named :
       {"MS PGothic", "VL PGothic", "IPAPGothic", "Noto Sans CJK JP", "TakaoPGothic", "Source Han Sans JP"}) {
    if (installed(named)) return named;
  }
  const std::vector<FcChar32> points = code_points(sample);
  Pattern p = request("sans-serif");
  FcResult result = FcResultNoMatch;
  // FcFalse keeps fonts that add no characters to those before them: here one font must cover the
  // whole sample alone.
  std::unique_ptr<FcFontSet, FontSetDeleter> sorted(FcFontSort(nullptr, p.get(), FcFalse, nullptr, &result));
  if (!sorted) return {};
  for (int i = 0; i < sorted->nfont; ++i) {
    if (covers(sorted->fonts[i], points)) return family_of(sorted->fonts[i]);
  }
  return {};
}

std::string dialog_font_family() {
  return japanese_gothic_family(settings::kSettingsDialog.font_face,
                                settings::non_ascii_characters(settings::kSettingsDialog));
}

}  // namespace mirte::x11
