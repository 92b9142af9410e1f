/*
 * Checks how the saver decides where to draw: in its own window, on the root window or in a window
 * given by id. An id on the command line comes first, then the environment value if a root flag is
 * present, then the root itself. parse_window_id reads ids in hex or decimal, and an empty result
 * from it means that the text is not a usable id.
 */
#include "app/saver_target.h"

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace mirte::app {
namespace {

TEST(ParseWindowId, HexAndDecimal) {
  // The whole text must be a number from 1 to 0xFFFFFFFF. Both 0x100000000 and 4294967296 are
  // 2^32, one past the end, and must be refused rather than wrap to 0.
  const struct {
    const char* text;
    std::optional<std::uint32_t> id;
  } cases[] = {
      {"0x1e00004", 0x1e00004},
      {"0X1E00004", 0x1e00004},
      {"31457284", 31457284},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"0x100000000", {}},
      {"4294967296", {}},
      {"0", {}},
      {"0x0", {}},
      {"", {}},
      {"0x", {}},
      {"-5", {}},
      {"12a", {}},
      {" 12", {}},
      {"$12", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_window_id(c.text), c.id);
  }
}

TEST(SaverTarget, WindowIdWinsThenVariableWithRootThenRoot) {
  using Kind = SaverTarget::Kind;
  const struct {
    const char* command_line;
    const char* variable;  // nullptr: unset
    Kind kind;
    std::uint32_t window;
  } cases[] = {
      {"/s", nullptr, Kind::own_window, 0},
      {"", nullptr, Kind::own_window, 0},
      {"/s", "0x400", Kind::own_window, 0},  // the variable alone is not enough
      {"--root", nullptr, Kind::root, 0},
      {"-root", nullptr, Kind::root, 0},
      {"-root", "0x400", Kind::window, 0x400},
      {"--root", "1024", Kind::window, 1024},
      {"--root", "junk", Kind::root, 0},
      {"--window-id 0x500", nullptr, Kind::window, 0x500},
      {"-window-id 1280", "0x400", Kind::window, 1280},
      {"--root --window-id 0x500", "0x400", Kind::window, 0x500},
      {"-s -window-id 0x500", nullptr, Kind::window, 0x500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    const auto target =
        saver_target(split_command_line(std::string("mirte ") + c.command_line),
                     c.variable ? std::optional<std::string_view>(c.variable) : std::nullopt, error);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, c.kind);
    EXPECT_EQ(target->window, c.window);
  }
}

// A bad id after the flag stops with an error, unlike a junk variable, which falls back to the
// root window. The rows cover a missing, an unreadable and a zero id.
TEST(SaverTarget, WindowIdFlagWithoutAValidIdIsAnError) {
  for (const char* command_line : {"--window-id", "-window-id nope", "--window-id 0"}) {
    SCOPED_TRACE(command_line);
    std::string error;
    EXPECT_FALSE(saver_target(split_command_line(std::string("mirte ") + command_line), std::nullopt, error));
    EXPECT_NE(error.find("window id"), std::string::npos);
  }
}

}  // namespace
}  // namespace mirte::app
