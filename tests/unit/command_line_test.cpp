#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/errors.h"

namespace mirte::app {
namespace {

TEST(ModeForArgument, FirstTwoCharactersExactly) {
  const struct {
    const char* argument;
    Mode mode;
  } cases[] = {
      {"/c", Mode::settings},      {"-c", Mode::settings},  {"/c:123", Mode::settings},
      {"/s", Mode::saver},         {"-s", Mode::saver},     {"/scr", Mode::saver},
      {"/p", Mode::preview},       {"-p", Mode::preview},   {"/p:123", Mode::preview},
      {"/a", Mode::password},      {"-a", Mode::password},  {"/abc", Mode::password},
      {"", Mode::saver},           {"/S", Mode::saver},     {"/C", Mode::saver},
      {"/P", Mode::saver},         {"/A", Mode::saver},     {"c", Mode::saver},
      {"/", Mode::saver},          {"--root", Mode::saver}, {"-root", Mode::saver},
      {"-window-id", Mode::saver}, {"x/c", Mode::saver},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(mode_for_argument(c.argument), c.mode);
  }
}

TEST(SplitCommandLine, BlanksAndQuotes) {
  const struct {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"mirte.scr /p 1234", {"mirte.scr", "/p", "1234"}},
      {"\"C:\\Program Files\\mirte.scr\" /s", {"C:\\Program Files\\mirte.scr", "/s"}},
      {"a\tb\r\nc", {"a", "b", "c"}},
      {"x \"\" y", {"x", "", "y"}},
      {"ab\"c d\"e f", {"abc de", "f"}},
      {"\"unterminated arg", {"unterminated arg"}},
      {"  lead  trail  ", {"lead", "trail"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split_command_line(c.line), c.arguments);
  }
}

TEST(Argument, MissingIsEmpty) {
  const std::vector<std::string> args{"mirte", "/p"};
  EXPECT_EQ(argument(args, 1), "/p");
  EXPECT_EQ(argument(args, 2), "");
}

TEST(ConvertHandle, AcceptsAndRefuses) {
  EXPECT_EQ(convert_handle("1234").handle, 1234);
  EXPECT_EQ(convert_handle("0x10").handle, 16);
  EXPECT_EQ(convert_handle("$FFFFFFFF").handle, -1);
  const auto missing = convert_handle("");
  EXPECT_FALSE(missing.handle);
  EXPECT_EQ(missing.error.class_name, "EConvertError");
  EXPECT_EQ(missing.error.message, "'' は整数ではありません");
  EXPECT_EQ(convert_handle("12ab").error.message, "'12ab' は整数ではありません");
}

TEST(LastChanceBox, TitleAndTwoLines) {
  const auto box = last_chance_box(conversion_error("zz"), "mirte", 0x1234);
  EXPECT_EQ(box.title, "アプリケーション エラー");
  const std::string address = sizeof(std::uintptr_t) == 8 ? "0000000000001234" : "00001234";
  EXPECT_EQ(box.text, "EConvertErrorがモジュール mirte の " + address +
                          " で発生しました。\n'zz' は整数ではありません.");
}

TEST(LastChanceBox, NoSecondFullStop) {
  const auto box = last_chance_box({"EWin32Error", "ends."}, "m", 0);
  EXPECT_TRUE(box.text.ends_with("\nends."));
}

TEST(WindowError, WithAndWithoutCode) {
  EXPECT_EQ(window_error(1400, "無効なウィンドウ ハンドルです。").message,
            "Win32 エラー。コード : 1400.\n無効なウィンドウ ハンドルです。");
  EXPECT_EQ(window_error(0, "").message, "Win32 API 呼び出しに失敗しました");
}

}  // namespace
}  // namespace mirte::app
