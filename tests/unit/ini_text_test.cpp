/*
 * Pins down how one value is found in and put into INI text, with both directions working on
 * strings alone: the text goes in, and a value or a whole new text comes out. Tables of small
 * files run through ini_read_value and ini_write_value for section MIRTE03, and reading several
 * keys at once is held against reading them singly. The later tests feed written text back to the
 * reader, so the two sides must agree on what ends a line, opens a section and matches a key.
 */
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace mirte::settings {
namespace {

struct ReadCase {
  const char* name;
  std::string text;
  const char* key;
  // Nothing means the key was not found; a key with nothing after its '=' gives an empty string
  // instead, and the two must stay distinct.
  std::optional<std::string> value;
};

TEST(IniRead, FindsValuesByTheFileRules) {
  // Longer than kMaxValueLength, so both long cases are cut. In the quoted one, cutting first
  // would lose the closing quote, and the then unmatched opening quote would stay in the value.
  const std::string long_value(3000, '7');
  // Where a name occurs twice, the search does not go on past the first: a second [MIRTE03] is not
  // looked at even when it alone holds the key. Line ends are CRLF, LF or a lone CR, so "\r\r\n"
  // is a CR ending the header and a CRLF ending an empty line.
  const ReadCase cases[] = {
      {"plain", "[MIRTE03]\nSpeed=100\n", "Speed", "100"},
      {"section and key in other case", "[mirte03]\nspeed=100\n", "SPEED", "100"},
      {"blanks around everything", "  [ MIRTE03 ]  \n \t Speed \t=  100 \t\n", "Speed", "100"},
      {"inner blanks stay", "[MIRTE03]\nSpeed=1 2\n", "Speed", "1 2"},
      {"one pair of double quotes dropped", "[MIRTE03]\nSpeed= \"\"42\"\" \n", "Speed", "\"42\""},
      {"single quotes dropped", "[MIRTE03]\nSpeed='42'\n", "Speed", "42"},
      {"unmatched quotes stay", "[MIRTE03]\nSpeed=\"42'\n", "Speed", "\"42'"},
      {"a lone quote stays", "[MIRTE03]\nSpeed=\"\n", "Speed", "\""},
      {"empty value", "[MIRTE03]\nSpeed=\n", "Speed", ""},
      {"value with '='", "[MIRTE03]\nSpeed=a=b\n", "Speed", "a=b"},
      {"CRLF endings", "[MIRTE03]\r\nSpeed=100\r\n", "Speed", "100"},
      {"no final line ending", "[MIRTE03]\nSpeed=100", "Speed", "100"},
      {"first key wins", "[MIRTE03]\nSpeed=1\nSPEED=2\n", "Speed", "1"},
      {"first section wins", "[MIRTE03]\nNumber=1\n[MIRTE03]\nSpeed=2\n", "Speed", std::nullopt},
      {"key in another section", "[OTHER]\nSpeed=1\n[MIRTE03]\nNumber=2\n", "Speed", std::nullopt},
      {"key before any section", "Speed=1\n[MIRTE03]\n", "Speed", std::nullopt},
      {"key after the section ends", "[MIRTE03]\n[X]\nSpeed=1\n", "Speed", std::nullopt},
      {"no section", "Speed=1\n", "Speed", std::nullopt},
      {"empty file", "", "Speed", std::nullopt},
      {"commented key does not match", "[MIRTE03]\n;Speed=1\n", "Speed", std::nullopt},
      {"header text after the bracket", "[MIRTE03] ; note\nSpeed=9\n", "Speed", "9"},
      {"unclosed header opens no section", "[MIRTE03\nSpeed=9\n", "Speed", std::nullopt},
      {"line without '=' is no key", "[MIRTE03]\nSpeed\nSpeed=4\n", "Speed", "4"},
      {"long value cut after 2047 bytes", "[MIRTE03]\nSpeed=" + long_value + "\n", "Speed",
       std::string(kMaxValueLength, '7')},
      {"quotes dropped before the cut", "[MIRTE03]\nSpeed=\"" + long_value + "\"\n", "Speed",
       std::string(kMaxValueLength, '7')},
      {"lone CR endings", "[MIRTE03]\rSpeed=100\r", "Speed", "100"},
      {"lone CR endings, key in a later section", "[A]\rSpeed=1\r[MIRTE03]\rNumber=2\rSpeed=3", "Speed", "3"},
      {"lone CR ends a section", "[MIRTE03]\rNumber=2\r[B]\rSpeed=3\r", "Speed", std::nullopt},
      {"mixed endings", "[MIRTE03]\rNumber=1\nSpeed=2\r\n", "Speed", "2"},
      {"CR CR LF is two line ends", "[MIRTE03]\r\r\nSpeed=5", "Speed", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ini_read_value(c.text, "MIRTE03", c.key), c.value);
  }
}

// Both texts are whole files compared byte for byte, so a stray change outside the written key
// fails the case too.
struct WriteCase {
  const char* name;
  const char* before;
  const char* key;
  const char* after;
};

TEST(IniWrite, ChangesOnlyWhatItMust) {
  // A replaced value runs from just after the '=' to the line's end, so "speed = 100 ; x" becomes
  // "speed =7": the blank and the trailing text go with it. A key added to a section goes in front
  // of the last line's own ending, as a line ending plus the key. In "[MIRTE03]\rA=1\n\n[B]" that
  // puts "\rSpeed=7" before the "\n"; adding "Speed=7\r" after that "\n" would let its CR merge
  // with the next LF into one CRLF, losing the blank line.
  const WriteCase cases[] = {
      {"new file", "", "Speed", "[MIRTE03]\nSpeed=7\n"},
      {"replaces the value, keeps the key's spelling", "[MIRTE03]\nspeed = 100 ; x\nNumber=3\n", "Speed",
       "[MIRTE03]\nspeed =7\nNumber=3\n"},
      {"replaces only the first of repeated keys", "[MIRTE03]\nSpeed=1\nSpeed=2\n", "Speed",
       "[MIRTE03]\nSpeed=7\nSpeed=2\n"},
      {"adds a missing key after the section's last line, before blank lines",
       "; head\n[MIRTE03]\nNumber=3\n\n[Other]\nSpeed=1\n", "Speed",
       "; head\n[MIRTE03]\nNumber=3\nSpeed=7\n\n[Other]\nSpeed=1\n"},
      {"adds to the first of repeated sections", "[MIRTE03]\n[MIRTE03]\nSpeed=1\n", "Speed",
       "[MIRTE03]\nSpeed=7\n[MIRTE03]\nSpeed=1\n"},
      {"adds the section at the end", "[Other]\nA=1\n", "Speed", "[Other]\nA=1\n[MIRTE03]\nSpeed=7\n"},
      {"ends an unterminated last line first", "[Other]\nA=1", "Speed", "[Other]\nA=1\n[MIRTE03]\nSpeed=7\n"},
      {"adds a key after an unterminated header", "[MIRTE03]", "Speed", "[MIRTE03]\nSpeed=7\n"},
      {"keeps CRLF endings", "[MIRTE03]\r\nNumber=3\r\n", "Speed", "[MIRTE03]\r\nNumber=3\r\nSpeed=7\r\n"},
      {"replaces a value before CRLF", "[MIRTE03]\r\nSpeed=1\r\n", "Speed", "[MIRTE03]\r\nSpeed=7\r\n"},
      {"a new section in a CRLF file", "[A]\r\nx=1\r\n", "Speed", "[A]\r\nx=1\r\n[MIRTE03]\r\nSpeed=7\r\n"},
      {"replaces a value in a CR file", "[MIRTE03]\rSpeed=1\rNumber=2\r", "Speed",
       "[MIRTE03]\rSpeed=7\rNumber=2\r"},
      {"keeps lone CR endings", "[MIRTE03]\rNumber=3\r", "Speed", "[MIRTE03]\rNumber=3\rSpeed=7\r"},
      {"a new section in a CR file", "[A]\rx=1\r", "Speed", "[A]\rx=1\r[MIRTE03]\rSpeed=7\r"},
      {"ends an unterminated line of a CR file", "[A]\rx=1", "Speed", "[A]\rx=1\r[MIRTE03]\rSpeed=7\r"},
      {"a last line ended by a lone CR needs no other ending", "[A]\r\nx=1\r", "Speed",
       "[A]\r\nx=1\r[MIRTE03]\r\nSpeed=7\r\n"},
      {"the first line ending sets the style", "[MIRTE03]\nA=1\r\n", "Speed", "[MIRTE03]\nA=1\nSpeed=7\r\n"},
      {"a CR added before an LF line does not join them into CRLF", "[MIRTE03]\rA=1\n\n[B]", "Speed",
       "[MIRTE03]\rA=1\rSpeed=7\n\n[B]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No line ending is passed here, so the "new file" case also shows that the default is LF.
    EXPECT_EQ(ini_write_value(c.before, "MIRTE03", c.key, "7"), c.after);
  }
}

// Reading several keys at once gives what reading each alone gives.
TEST(IniRead, SeveralKeysInOnePass) {
  // Number stands twice, so its first value, 1, must win, and BkGround stands only under [X], so
  // it must not be found.
  const std::string text = "[MIRTE03]\nNumber=1\nspeed=2\nNumber=3\n[X]\nBkGround=4\n";
  // "SPEED" asks again for the key of the first slot: one line of the file has to fill both slots,
  // not just the first that matches.
  const std::string_view keys[] = {"Speed", "Number", "BkGround", "SPEED"};
  const auto values = ini_read_values(text, "MIRTE03", keys);
  // Stops the test on a wrong count, since the lines below index the result by the position of the
  // key asked for.
  ASSERT_EQ(values.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(values[i], ini_read_value(text, "MIRTE03", keys[i])) << keys[i];
  // Literal values as well, because the loop above would also pass if both functions were wrong in
  // the same way.
  EXPECT_EQ(values[0], "2");
  EXPECT_EQ(values[1], "1");
  EXPECT_EQ(values[2], std::nullopt);
}

TEST(IniWrite, NewFileUsesTheGivenLineEnding) {
  // An empty text has no line ending to copy, so the last argument decides.
  EXPECT_EQ(ini_write_value("", "MIRTE03", "Speed", "7", "\r\n"), "[MIRTE03]\r\nSpeed=7\r\n");
}

TEST(IniWrite, WhatIsWrittenReadsBack) {
  // The section comes second, is spelled in lower case and holds a quoted value, while [Other] has
  // a Speed of its own that must not be taken for ours.
  std::string text = "[Other]\nSpeed=1\n\n[mirte03]\nbkground=\"5\"\n";
  // Each write works on the result of the one before. Speed and Number are missing from the
  // section and are added in the order written; BkGround is there, so it is replaced in place and
  // loses its quotes.
  text = ini_write_value(text, "MIRTE03", "Speed", "170");
  text = ini_write_value(text, "MIRTE03", "Number", "15");
  text = ini_write_value(text, "MIRTE03", "BkGround", "-1");
  EXPECT_EQ(text, "[Other]\nSpeed=1\n\n[mirte03]\nbkground=-1\nSpeed=170\nNumber=15\n");
  EXPECT_EQ(ini_read_value(text, "MIRTE03", "Speed"), "170");
  EXPECT_EQ(ini_read_value(text, "MIRTE03", "Number"), "15");
  EXPECT_EQ(ini_read_value(text, "MIRTE03", "BkGround"), "-1");
  EXPECT_EQ(ini_read_value(text, "Other", "Speed"), "1");
}

// Any bytes in: a value or nothing out, and a write that keeps the text around it.
TEST(IniText, TotalOnArbitraryBytes) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  // The bytes that matter to the format, plus a NUL and a non-ASCII byte. The array has no
  // terminator, so its size is exactly the number of choices.
  const char alphabet[] = {'[', ']', '=', ' ', '\t', '\r', '\n', '"', '\'', 'S', 's', 'M', '\0', '\xff', ';'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 64, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    // The alphabet cannot spell MIRTE03, so without this header each write would have to add the
    // section. Every third round thus starts inside it, where random lines may already hold the
    // key.
    if (round % 3 == 0) text.insert(0, "[MIRTE03]\n");
    (void)ini_read_value(text, "MIRTE03", "S");
    const std::string written = ini_write_value(text, "MIRTE03", "S", "42");
    // The written value must be the one found first, whatever stood in the text. The text is
    // printed in escaped form, since it may hold control bytes.
    ASSERT_EQ(ini_read_value(written, "MIRTE03", "S"), "42") << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace mirte::settings
