/*
 * Checks a table of command values against is_screen_save_command(). The low four bits and those
 * above bit 15 are ignored: 0xF14F and 0x1F140 both reduce to 0xF140 and match, while 0xF150 does
 * not.
 */
#include "platform/win32/screen_save_command.h"

#include <gtest/gtest.h>

namespace mirte::win32 {
namespace {

TEST(ScreenSaveCommand, OnlyTheRequestToStartASaverIsRefused) {
  struct Case {
    std::uintptr_t command;
    bool refused;
  };
  const Case cases[] = {
      {0xF140, true},  {0xF141, true},  {0xF14F, true},
      {0xF148, true},  {0xF060, false},  // close
      {0xF130, false}, {0xF150, false}, {0x0140, false},
      {0xF170, false}, {0x1F140, true},  // only the low 16 bits' top twelve count
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_screen_save_command(c.command), c.refused) << std::hex << c.command;
}

}  // namespace
}  // namespace mirte::win32
