// Outside text in our messages: cut with a mark, one line, nothing a terminal or a renderer acts on,
// whole characters.
#include "common/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirte {
namespace {

TEST(ShownText, CutsWithTheMarkAndReplacesWhatIsNoText) {
  const struct {
    std::string text;
    std::size_t max;
    std::string shown;
  } cases[] = {
      {"", 40, ""},
      {"0x1e00004", 40, "0x1e00004"},
      {std::string(40, '7'), 40, std::string(40, '7')},
      {std::string(41, '7'), 40, std::string(39, '7') + "…"},
      {std::string(3000, '9'), 40, std::string(39, '9') + "…"},
      {"0x" + std::string(131069, 'f'), 40, "0x" + std::string(37, 'f') + "…"},
      {"abc", 1, "…"},
      {"abc", 0, ""},
      // Characters, not bytes, are counted, and a cut never splits one.
      {"整数ではありません", 9, "整数ではありません"},
      {"整数ではありません", 4, "整数で…"},
      {"a😀b😀", 3, "a😀…"},
      // Control characters (C0, DEL, C1) and bytes that are no UTF-8 become one '?' each.
      {"black\n\x1b[2J", 40, "black??[2J"},
      {"a\tb\rc\x7f"
       "d",
       40, "a?b?c?d"},
      {"\xc2\x85x\xc2\xa0y", 40, "?x\xc2\xa0y"},
      {"\xff\xfe", 40, "??"},
      {"\xc0\xaf", 40, "??"},            // an overlong '/'
      {"\xed\xa0\x80", 40, "???"},       // a surrogate
      {"\xf4\x90\x80\x80", 40, "????"},  // beyond U+10FFFF
      {"ok\xe3\x81", 40, "ok??"},        // a character cut short at the end
      {std::string(131071, '\x80'), 40, std::string(39, '?') + "…"},
      // Format characters too: bidirectional controls (an override would show "exe.txt" for
      // "txt.exe"), zero-width and other invisible marks, tags. Their neighbours are kept.
      {"\u202Etxt.exe", 40, "?txt.exe"},
      {"a\u202Ab\u202Bc\u202Cd\u202De", 40, "a?b?c?d?e"},
      {"\u2066\u2067\u2068\u2069", 40, "????"},
      {"\u200E\u200F\u061C", 40, "???"},
      {"\uFEFF0x1e\u200B\u200C\u200D", 40, "?0x1e???"},
      {"\u2060\u2061\u2062\u2063\u2064", 40, "?????"},
      {"soft\u00ADhyphen \u0600 \u180E \uFFF9 \U000110BD \U0001343F \U0001D173", 40,
       "soft?hyphen ? ? ? ? ? ?"},
      {"flag\U000E0001\U000E0067\U000E007F", 40, "flag???"},
      // Next to them, characters that are not format characters stay.
      {"\u00AC\u00AE\u200A\u2010\u2065\u2070\uFEFE\uFFFC\U000E0080", 40,
       "\u00AC\u00AE\u200A\u2010\u2065\u2070\uFEFE\uFFFC\U000E0080"},
      // A replaced character counts as one towards the limit.
      {std::string(39, 'x') + "\u202E" + "y", 40, std::string(39, 'x') + "…"},
      {std::string(38, 'x') + "\u202E", 40, std::string(38, 'x') + "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 50) + " within " + std::to_string(c.max));
    EXPECT_EQ(shown_text(c.text, c.max), c.shown);
  }
}

TEST(ShownText, BoxLinesAreBoundedInLengthAndNumber) {
  const std::string long_line(131071, 'x');
  const std::string cut_line = std::string(kBoxLineCharacters - 1, 'x') + "…";
  std::string many_lines;
  for (int i = 0; i < 20; ++i) many_lines += "line " + std::to_string(i) + "\n";
  std::vector<std::string> first_lines;
  for (std::size_t i = 0; i + 1 < kBoxLines; ++i) first_lines.push_back("line " + std::to_string(i));
  first_lines.push_back("…");
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"first\nsecond.", {"first", "second."}},
      {"a\n\nb\n", {"a", "", "b", ""}},
      {"head\n" + long_line + "\ntail", {"head", cut_line, "tail"}},
      {many_lines, first_lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 50));
    EXPECT_EQ(shown_lines(c.text), c.lines);
  }
}

TEST(ShownText, ErrorLineIsOneBoundedLine) {
  EXPECT_EQ(error_line("アプリケーション エラー", "Wayland エラー。コード : 0.\nno output"),
            "アプリケーション エラー: Wayland エラー。コード : 0. no output");
  const std::string line = error_line("title\n", "'" + std::string(131071, '1') + "\x1b'\nx");
  EXPECT_EQ(line, "title?: '" + std::string(kBoxLineCharacters - 2, '1') + "… x");
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace mirte
