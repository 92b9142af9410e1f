// Settings files as Windows and editors write them: plain bytes, UTF-8 with a byte-order mark, and
// UTF-16 (either byte order) with one, turned into the text the INI functions read and back into the
// same bytes; and what is refused as no such file.
#include "settings/ini_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace mirte::settings {
namespace {

using namespace std::string_literals;

// The bytes are std::string because some hold NULs: those literals carry the s suffix, without
// which they would end at the first NUL.
struct DecodeCase {
  const char* name;
  std::string bytes;
  IniEncoding encoding;
  std::string text;
};

TEST(IniEncoding, DecodesEachFormAndEncodesBackTheSameBytes) {
  const DecodeCase cases[] = {
      {"plain", "[A]\nx=1\n", IniEncoding::bytes, "[A]\nx=1\n"},
      {"empty", "", IniEncoding::bytes, ""},
      {"bytes that are not UTF-8 stay as they are", "\xE9\xFF\x80=1", IniEncoding::bytes, "\xE9\xFF\x80=1"},
      {"UTF-8 mark", "\xEF\xBB\xBF[A]\r\n", IniEncoding::utf8_bom, "[A]\r\n"},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", IniEncoding::utf8_bom, ""},
      {"part of a UTF-8 mark is text", "\xEF\xBB[A]", IniEncoding::bytes, "\xEF\xBB[A]"},
      {"a UTF-8 mark later is text", "[A]\xEF\xBB\xBF", IniEncoding::bytes, "[A]\xEF\xBB\xBF"},
      {"UTF-16LE", "\xFF\xFE[\0A\0]\0\r\0\n\0"s, IniEncoding::utf16le, "[A]\r\n"},
      {"only a UTF-16LE mark", "\xFF\xFE", IniEncoding::utf16le, ""},
      {"UTF-16LE beyond ASCII", "\xFF\xFE\xE9\0\xE5\x65"s, IniEncoding::utf16le, "\xC3\xA9\xE6\x97\xA5"},
      {"a unit whose low byte is a line feed is no line feed", "\xFF\xFE\x0A\x0A", IniEncoding::utf16le,
       "\xE0\xA8\x8A"},
      {"a zero unit", "\xFF\xFE\0\0"s, IniEncoding::utf16le, "\0"s},
      {"a surrogate pair, one unit at a time", "\xFF\xFE\x3D\xD8\x00\xDE"s, IniEncoding::utf16le,
       "\xED\xA0\xBD\xED\xB8\x80"},
      {"a lone surrogate", "\xFF\xFE\x00\xDC=\0"s, IniEncoding::utf16le, "\xED\xB0\x80="},
      {"an odd last byte is kept aside", "\xFF\xFEx\0y"s, IniEncoding::utf16le, "x"},
      {"UTF-16BE", "\xFE\xFF\0[\0A\0]\0\r\0\n"s, IniEncoding::utf16be, "[A]\r\n"},
      {"UTF-16BE beyond ASCII", "\xFE\xFF\0\xE9\x65\xE5"s, IniEncoding::utf16be, "\xC3\xA9\xE6\x97\xA5"},
      {"an odd last byte of UTF-16BE is kept aside", "\xFE\xFF\0x\0"s, IniEncoding::utf16be, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<IniFileText> file = decode_ini_file(c.bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->encoding, c.encoding);
    EXPECT_EQ(file->text, c.text);
    EXPECT_EQ(encode_ini_file(*file), c.bytes);
  }
}

// A NUL without a UTF-16 mark: UTF-16 that lost its mark (ASCII text added to it would be 8-bit text
// in a UTF-16 file), or no text at all. Windows refuses these too.
TEST(IniEncoding, RefusesANulWithoutAUtf16Mark) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE without its mark",
       "[\0M\0I\0R\0T\0E\0000\0003\0]\0\r\0\n\0S\0p\0e\0e\0d\0=\0001\0\r\0\n\0"s},
      {"UTF-16BE without its mark", "\0[\0M\0]\0\r\0\n"s},
      {"a NUL in plain text", "[MIRTE03]\r\nSpeed=50\r\n; a\0b\r\n"s},
      {"a NUL after a UTF-8 mark", "\xEF\xBB\xBF[MIRTE03]\r\n\0"s},
      {"a NUL alone", "\0"s},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_ini_file(c.bytes)) << c.name;
}

// Text the INI functions added (ASCII) comes out in the file's own form.
TEST(IniEncoding, AddedTextTakesTheFilesForm) {
  struct Case {
    std::string bytes;
    std::string after;  // the bytes with "k=1\n" appended to the text
  };
  const Case cases[] = {
      {"a\n", "a\nk=1\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBFk=1\n"},
      {"\xFF\xFE\xE9\0"s, "\xFF\xFE\xE9\0k\0=\0001\0\n\0"s},
      {"\xFF\xFEx\0y"s, "\xFF\xFEx\0k\0=\0001\0\n\0y"s},
      {"\xFE\xFF\0x"s, "\xFE\xFF\0x\0k\0=\0001\0\n"s},
  };
  for (const auto& c : cases) {
    std::optional<IniFileText> file = decode_ini_file(c.bytes);
    ASSERT_TRUE(file) << testing::PrintToString(c.bytes);
    file->text += "k=1\n";
    EXPECT_EQ(encode_ini_file(*file), c.after) << testing::PrintToString(c.bytes);
  }
}

TEST(IniEncoding, AnyBytesComeBackUnchanged) {
  std::mt19937 random(2024);
  const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = marks[round % 4];
    const std::size_t length = random() % 40;
    // Without a UTF-16 mark, bytes other than NUL (which is refused).
    const unsigned lowest = round % 4 < 2 ? 1 : 0;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(lowest + random() % (256 - lowest));
    const std::optional<IniFileText> file = decode_ini_file(bytes);
    ASSERT_TRUE(file) << testing::PrintToString(bytes);
    ASSERT_EQ(encode_ini_file(*file), bytes) << testing::PrintToString(bytes);
  }
}

// What the Windows profile functions would not give back as it was is refused before they see it.
TEST(IniEncoding, FilesTheProfileFunctionsKeepAsTheyAre) {
  // A NUL refuses text in each form, and that also catches ASCII text in UTF-16LE without its
  // mark. After a UTF-8 mark the bytes must be strictly valid; after a UTF-16 mark a lone
  // surrogate passes, but an odd last byte does not. UTF-16BE with its mark is kept here, although
  // decode_ini_file reads it as plain bytes.
  const struct {
    const char* name;
    std::string bytes;
    bool kept;
  } cases[] = {
      {"plain", "[MIRTE03]\r\nSpeed=50\r\n", true},
      {"empty", "", true},
      {"8-bit text, for the code page to judge", "; \xE9\xFF\x81\r\n", true},
      {"a NUL in plain text", "[MIRTE03]\r\n; a\0b\r\n"s, false},
      {"UTF-16LE without its mark", "[\0M\0]\0\r\0\n\0"s, false},
      {"UTF-8 after its mark", "\xEF\xBB\xBF; \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x90\xA3\r\n", true},
      {"a NUL after a UTF-8 mark", "\xEF\xBB\xBF; \0\r\n"s, false},
      {"a stray byte after a UTF-8 mark", "\xEF\xBB\xBF; \xFF\r\n", false},
      {"a cut sequence after a UTF-8 mark", "\xEF\xBB\xBF; \xE6\x97", false},
      {"an overlong form after a UTF-8 mark", "\xEF\xBB\xBF\xC0\xAF", false},
      {"a surrogate after a UTF-8 mark", "\xEF\xBB\xBF\xED\xA0\x80", false},
      {"past U+10FFFF after a UTF-8 mark", "\xEF\xBB\xBF\xF4\x90\x80\x80", false},
      {"UTF-16LE after its mark", "\xFF\xFE[\0M\0]\0\r\0\n\0\xE9\0"s, true},
      {"a lone surrogate in UTF-16LE", "\xFF\xFE\x00\xDC=\0"s, true},
      {"a zero unit in UTF-16LE", "\xFF\xFE[\0\0\0]\0"s, false},
      {"an odd last byte in UTF-16LE", "\xFF\xFE[\0]"s, false},
      {"UTF-16BE after its mark", "\xFE\xFF\0[\0M\0]"s, true},
      {"a zero unit in UTF-16BE", "\xFE\xFF\0[\0\0"s, false},
  };
  for (const auto& c : cases) EXPECT_EQ(kept_by_profile_functions(c.bytes), c.kept) << c.name;

  // Only text without a mark is the code page's to judge.
  const auto ascii_only = [](std::string_view text) {
    // The cast matters where char is signed: 0xE9 would be negative there and pass as below 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  EXPECT_FALSE(kept_by_profile_functions("; \xE9\r\n", ascii_only));
  EXPECT_TRUE(kept_by_profile_functions("; e\r\n", ascii_only));
  // The same check would refuse these bytes, so a true result shows that it has no say once there
  // is a mark.
  EXPECT_TRUE(kept_by_profile_functions("\xEF\xBB\xBF; \xC3\xA9\r\n", ascii_only));
  EXPECT_TRUE(kept_by_profile_functions("\xFF\xFE\xE9\0"s, ascii_only));
}

}  // namespace
}  // namespace mirte::settings
