/*
 * Feeds small pictures, written as the string lines of an XPM file, to parse_xpm() and checks the
 * pixels, the opacity mask and what is refused. The lines come in a fixed order: a header with
 * width, height, number of colours and characters per pixel, then one line per colour, then one
 * per row. Malformed input gives no picture at all, not a partial one.
 */
#include "gfx/xpm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirte::gfx {
namespace {

// Takes a vector so that a test can write its lines as a braced list.
std::optional<XpmPicture> parse(const std::vector<const char*>& lines) {
  return parse_xpm(lines);
}

TEST(Xpm, ReadsColoursAndTransparency) {
  const auto picture = parse({"3 2 3 1", ". c None", "a c #FF8000", "b c #0000ff", "a.b", "bba"});
  ASSERT_TRUE(picture);
  const Bitmap& b = picture->bitmap;
  ASSERT_EQ(b.width(), 3);
  ASSERT_EQ(b.height(), 2);
  EXPECT_EQ(b.at(0, 0), 0xFF8000u);
  EXPECT_EQ(b.at(1, 0), 0u);  // None reads as colour 0
  EXPECT_EQ(b.at(2, 0), 0x0000FFu);
  EXPECT_EQ(b.at(0, 1), 0x0000FFu);
  EXPECT_EQ(b.at(2, 1), 0xFF8000u);
  // One byte per pixel, row after row: "a.b" gives 1, 0, 1 and "bba" gives 1, 1, 1. The mask is
  // what tells a transparent pixel from a black one, as both read as colour 0.
  EXPECT_EQ(picture->opaque, (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 1}));
}

TEST(Xpm, AcceptsTheOtherFormsOfALegalFile) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    // The colour expected at the top left pixel.
    Pixel first;
  };
  // The key is the first character of a colour line, taken before any spaces are skipped, so "  c
  // None" defines the space itself. Where several visuals are given, the value after c counts.
  const std::vector<Case> cases = {
      {"hot spot in the header", {"1 1 1 1 0 0", "x c #102030", "x"}, 0x102030},
      {"extra spaces and tabs", {" 1\t1  1 1 ", "x \t c   #102030  ", "x"}, 0x102030},
      {"space as a key", {"2 1 2 1", "  c None", "x c #102030", "x "}, 0x102030},
      {"other visuals beside c", {"1 1 1 1", "x m #000000 s body c #102030", "x"}, 0x102030},
      {"None in lower case", {"1 1 1 1", "x c none", "x"}, 0},
  };
  for (const auto& c : cases) {
    const auto picture = parse(c.lines);
    ASSERT_TRUE(picture) << c.what;
    EXPECT_EQ(picture->bitmap.at(0, 0), c.first) << c.what;
  }
}

TEST(Xpm, RefusesMalformedInput) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
  };
  // The number of lines must be exactly 1 + colours + height. "1 1 2 1" needs 1 + 2 + 1 = 4, so
  // three lines are refused, and so is one line too many.
  const std::vector<Case> cases = {
      {"no lines", {}},
      {"short header", {"2 1 1", "x c #000000", "xx"}},
      {"header with five numbers", {"2 1 1 1 0", "x c #000000", "xx"}},
      {"header not a number", {"2 one 1 1", "x c #000000", "xx"}},
      {"number with trailing junk", {"2x 1 1 1", "x c #000000", "xx"}},
      {"number too large", {"99999999999 1 1 1", "x c #000000", "x"}},
      {"negative size", {"-2 1 1 1", "x c #000000", "xx"}},
      {"zero width", {"0 1 1 1", "x c #000000", ""}},
      {"zero height", {"1 0 1 1", "x c #000000"}},
      {"side beyond the limit", {"5000 1 1 1", "x c #000000", "x"}},
      {"two characters per pixel", {"1 1 1 2", "xx c #000000", "xx"}},
      {"zero characters per pixel", {"1 1 1 0", "x c #000000", ""}},
      {"no colours", {"1 1 0 1", "x"}},
      {"colour missing", {"1 1 2 1", "x c #000000", "x"}},
      {"row missing", {"1 2 1 1", "x c #000000", "x"}},
      {"extra line", {"1 1 1 1", "x c #000000", "x", "x"}},
      {"colour line without c", {"1 1 1 1", "x m #000000", "x"}},
      {"colour line with key only", {"1 1 1 1", "x", "x"}},
      {"key glued to its visual", {"1 1 1 1", "xc #000000", "x"}},
      {"visual without value", {"1 1 1 1", "x c", "x"}},
      {"unknown visual", {"1 1 1 1", "x q #000000", "x"}},
      {"c given twice", {"1 1 1 1", "x c #000000 c #FFFFFF", "x"}},
      {"colour with five digits", {"1 1 1 1", "x c #00000", "x"}},
      {"colour with seven digits", {"1 1 1 1", "x c #0000000", "x"}},
      {"colour not hexadecimal", {"1 1 1 1", "x c #00G000", "x"}},
      {"colour by name", {"1 1 1 1", "x c red", "x"}},
      {"same key twice", {"1 1 2 1", "x c #000000", "x c #FFFFFF", "x"}},
      {"row too short", {"3 1 1 1", "x c #000000", "xx"}},
      {"row too long", {"3 1 1 1", "x c #000000", "xxxx"}},
      {"unknown pixel key", {"3 1 1 1", "x c #000000", "xyx"}},
      {"null line", {"1 1 1 1", "x c #000000", nullptr}},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse(c.lines)) << c.what;
}

// As a signed char, 0xC3 is -61. The space after each escape in the colour lines matters: a hex
// escape takes in every hex digit that follows, and c is one.
TEST(Xpm, ReadsEveryByteAsAKey) {
  // A key outside ASCII must index the table safely, not by a negative char.
  const auto picture = parse({"2 1 2 1", "\xC3 c #010203", "\x7F c None", "\xC3\x7F"});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmap.at(0, 0), 0x010203u);
  EXPECT_EQ(picture->opaque, (std::vector<std::uint8_t>{1, 0}));
}

}  // namespace
}  // namespace mirte::gfx
