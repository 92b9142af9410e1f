/*
 * Checks how a command line becomes the window to draw in. parse_window_id turns text into a
 * number or nothing; host_window takes the split command line and gives a placement with its host
 * handle, or no result and an error text.
 */
#include "app/host_window.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "common/window_id.h"

namespace mirte::app {
namespace {

using platform::Placement;

// An id is taken whole or not at all: a sign, a space or a trailing letter refuses it. Zero is
// refused in both notations. 0xFFFFFFFF is the highest id taken, and 4294967296, one more, is
// refused.
TEST(ParseWindowId, HexAndDecimal) {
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

// The order of the flags does not matter, and /s changes nothing beside them. The word root
// without a dash is not the flag. 1280 is 0x500 in decimal.
TEST(HostWindow, WindowIdWinsThenRootThenOwnWindow) {
  const struct {
    const char* command_line;
    Placement placement;
    platform::WindowHandle host;
  } cases[] = {
      {"/s", Placement::cover_screen, 0},
      {"", Placement::cover_screen, 0},
      {"/s root", Placement::cover_screen, 0},
      {"--root", Placement::adopt_root, 0},
      {"-root", Placement::adopt_root, 0},
      {"/s --root", Placement::adopt_root, 0},
      {"--window-id 0x500", Placement::adopt_window, 0x500},
      {"-window-id 1280", Placement::adopt_window, 1280},
      {"--root --window-id 0x500", Placement::adopt_window, 0x500},
      {"-window-id 0x500 -root", Placement::adopt_window, 0x500},
      {"-s -window-id 0x500", Placement::adopt_window, 0x500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    // The program's name goes first, as in a real command line.
    const auto where = host_window(split_command_line(std::string("mirte ") + c.command_line), error);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->placement, c.placement);
    EXPECT_EQ(where->host, c.host);
    EXPECT_TRUE(error.empty());
  }
}

// The message word for word, naming the flag as it was written; other tests take it from host_window.
TEST(HostWindow, WindowIdFlagWithoutAValidIdIsAnError) {
  const std::string needs = " needs a window id (decimal, or hexadecimal with 0x)";
  // A missing id, text that is no number and zero all give the same message. In the last case
  // --root does not step in for the bad id.
  const struct {
    const char* command_line;
    std::string error;
  } cases[] = {
      {"--window-id", "mirte: --window-id" + needs},
      {"-window-id nope", "mirte: -window-id" + needs},
      {"--window-id 0", "mirte: --window-id" + needs},
      {"--root -window-id", "mirte: -window-id" + needs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    EXPECT_FALSE(host_window(split_command_line(std::string("mirte ") + c.command_line), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace mirte::app
