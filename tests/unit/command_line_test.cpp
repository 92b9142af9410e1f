/*
 * Checks the steps from a command line to a start, and from a failure to the text a user reads. A
 * line is split into arguments, the first two characters of an argument choose the mode, and a
 * window handle is read as a number or refused. Refused numbers and backend failures both become
 * an error with a class name and a message, which last_chance_box turns into a title and two
 * lines.
 */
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
  // What follows the first two characters is not read, so /abc is the password mode. Whatever
  // matches no mode, such as the empty argument, /S or --root, falls back to the saver.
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
  // A quote makes blanks ordinary characters and is itself dropped, without ending the argument:
  // ab"c d"e becomes abc de. An empty pair still gives an empty argument, and an unclosed quote
  // runs to the end of the line.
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
  // The dollar sign marks hexadecimal as 0x does. The eight digits are taken as 32 bits with a
  // sign, so all bits set reads as -1.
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
  // The address is padded with zeros to the width of a pointer, two digits a byte, so the expected
  // text depends on the build.
  const std::string address = sizeof(std::uintptr_t) == 8 ? "0000000000001234" : "00001234";
  EXPECT_EQ(box.text, "EConvertErrorがモジュール mirte の " + address +
                          " で発生しました。\n'zz' は整数ではありません.");
}

TEST(LastChanceBox, NoSecondFullStop) {
  const auto box = last_chance_box({"EWin32Error", "ends."}, "m", 0);
  EXPECT_TRUE(box.text.ends_with("\nends."));
}

TEST(WindowError, WordedFromTheBackendsFields) {
  // What the Win32 backend gives for a failure its system did not explain.
  constexpr const char* kWin32Unexplained = "Win32 API 呼び出しに失敗しました";
  // A fourth field, when given, replaces the whole message if the code is 0 or the text is empty:
  // code 5 without a text gives it, and so does code 0 with one. When it is left out, code and
  // text are printed even if they are 0 and empty.
  const struct {
    platform::PlatformError error;
    const char* class_name;
    const char* message;
  } cases[] = {
      {{"Win32", 1400, "無効なウィンドウ ハンドルです。", kWin32Unexplained},
       "EWin32Error",
       "Win32 エラー。コード : 1400.\n無効なウィンドウ ハンドルです。"},
      {{"Win32", 0, "text without a code", kWin32Unexplained}, "EWin32Error", kWin32Unexplained},
      {{"Win32", 5, "", kWin32Unexplained}, "EWin32Error", kWin32Unexplained},
      // The backend's own words for an unexplained failure decide, not its name.
      {{"Other", 0, "", "Other failed"}, "EOtherError", "Other failed"},
      {{"Win32", 0, ""}, "EWin32Error", "Win32 エラー。コード : 0.\n"},
      {{"X11", 3, "window 0x1f does not exist"},
       "EX11Error",
       "X11 エラー。コード : 3.\nwindow 0x1f does not exist"},
      {{"X11", 0, "cannot open display \":9\""},
       "EX11Error",
       "X11 エラー。コード : 0.\ncannot open display \":9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.message());
    const AppError error = window_error(c.error);
    EXPECT_EQ(error.class_name, c.class_name);
    EXPECT_EQ(error.message, c.message);
  }
  EXPECT_EQ(last_chance_box(window_error({"X11", 3, "gone"}), "mirte", 0).text.substr(0, 9), "EX11Error");
  // message() leaves out the code 3, which window_error prints.
  EXPECT_EQ((platform::PlatformError{"X11", 3, "window 0x7fffff does not exist"}.message()),
            "X11: window 0x7fffff does not exist");
}

}  // namespace
}  // namespace mirte::app
