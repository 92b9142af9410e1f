/*
 * Fixes which texts parse_int32 takes as a 32-bit number and what int32_to_text writes. Two tables
 * list accepted and refused forms, and random input then checks that the parser copes with odd
 * bytes and reads back what the writer gives.
 */
#include "common/int_text.h"

#include <gtest/gtest.h>

#include <random>

namespace mirte {
namespace {

struct Accepted {
  const char* text;
  std::int32_t value;
};

TEST(ParseInt32, AcceptsDecimalAndHexForms) {
  // Hex digits give the 32-bit pattern, so $FFFFFFFF is -1, while decimal must lie in the signed
  // range. Leading zeros do not count towards overflow.
  const Accepted cases[] = {
      {"0", 0},
      {"170", 170},
      {"  7", 7},
      {"+15", 15},
      {"-15", -15},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"00000000000000000000042", 42},
      {"0x1E", 30},
      {"0X1e", 30},
      {"$12C", 300},
      {"x64", 100},
      {"X64", 100},
      {"   $ff", 255},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"$000000000001", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_int32(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
}

TEST(ParseInt32, RefusesEverythingElse) {
  // Only leading spaces are skipped, not tabs or trailing ones, and a sign cannot go with a hex
  // prefix.
  const char* const cases[] = {
      "",
      " ",
      "-",
      "+",
      "0x",
      "$",
      "x",
      "-0x10",
      "-$10",
      "+$10",
      "150ms",
      "1 2",
      "7 ",
      "\t7",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$100000000",
      "0x1FFFFFFFF",
      "$FG",
      "0x-1",
      "1e3",
      "--1",
      "+-1",
      "0b1",
      "$ 1",
      "x 1",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_int32(text).has_value());
  }
}

TEST(ParseInt32, EmbeddedNulIsRefused) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL in the length; a plain literal would end at "12" and be accepted.
  EXPECT_FALSE(parse_int32("12\0"sv).has_value());
  EXPECT_FALSE(parse_int32("\0"sv).has_value());
}

// Any byte string gives a value or a refusal; decimal text of a value always reads back as itself.
TEST(ParseInt32, TotalOverRandomBytesAndRoundTrips) {
  std::mt19937 rng(1234);
  const std::string alphabet = " +-$xX0123456789abcdefABCDEFg\t\n\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 12, ' ');
    for (auto& ch : s) ch = alphabet[rng() % alphabet.size()];
    (void)parse_int32(s);
    // The cast spreads the generator's 32 bits over negative values too.
    const auto value = static_cast<std::int32_t>(rng());
    ASSERT_EQ(parse_int32(int32_to_text(value)), value);
  }
}

TEST(Int32ToText, WritesPlainDecimal) {
  EXPECT_EQ(int32_to_text(0), "0");
  EXPECT_EQ(int32_to_text(-1), "-1");
  EXPECT_EQ(int32_to_text(170), "170");
  // Its magnitude does not fit an int32, so negating it before writing digits would overflow.
  EXPECT_EQ(int32_to_text(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace mirte
