// The scale a command line asks for, and the scale a system's DPI stands for.
#include <gtest/gtest.h>

#include <limits>

#include "app/command_line.h"
#include "app/saver_options.h"
#include "platform/dpi_scale.h"

namespace mirte {
namespace {

TEST(ScaleOption, WholeScalesOneToEightOrAuto) {
  // "--window-id --scale" expects 0 without an error because the second word is taken as the
  // window id; a last "--scale" that is an option of its own fails, as the next test checks.
  const struct {
    const char* command_line;
    std::int32_t scale;  // 0: auto
  } cases[] = {
      {"", 0},
      {"--scale auto", 0},
      {"--scale 1", 1},
      {"-scale 8", 8},
      {"--root --scale 02", 2},
      {"--scale 3 --scale auto", 0},  // the last one wins
      {"--scale auto -scale 4", 4},
      {"--window-id --scale", 0},  // a window id is never an option
      {"--scale=2 scale 3", 0},    // not the option
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    const auto scale =
        app::scale_option(app::split_command_line(std::string("mirte ") + c.command_line), error);
    // This must be an ASSERT: the next line dereferences scale, which holds nothing when parsing
    // failed.
    ASSERT_TRUE(scale) << error;
    EXPECT_EQ(*scale, c.scale);
  }
}

TEST(ScaleOption, BadValuesAreOneLine) {
  const struct {
    const char* command_line;
    // Compared in full, so the message has to repeat the option with the dashes as typed and quote
    // the rejected value unchanged.
    const char* error;
  } cases[] = {
      {"--scale 0", "mirte: --scale takes 1 to 8 or auto, not '0'"},
      {"-scale 9", "mirte: -scale takes 1 to 8 or auto, not '9'"},
      {"--scale 1.5", "mirte: --scale takes 1 to 8 or auto, not '1.5'"},
      {"--scale -2", "mirte: --scale takes 1 to 8 or auto, not '-2'"},
      {"--scale Auto", "mirte: --scale takes 1 to 8 or auto, not 'Auto'"},
      {"--scale 99999999999999999999", "mirte: --scale takes 1 to 8 or auto, not '99999999999999999999'"},
      {"--scale 2 --scale", "mirte: --scale takes 1 to 8 or auto, and none was given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    EXPECT_FALSE(app::scale_option(app::split_command_line(std::string("mirte ") + c.command_line), error));
    EXPECT_EQ(error, c.error);
  }
  // The option alone starts the saver, as the other saver options do.
  EXPECT_TRUE(app::is_saver_flag("--scale"));
  EXPECT_TRUE(app::is_saver_flag("-scale"));
}

// The expected scale is dpi / 96 rounded, halves going up, then held to 1 to 8: 143.9 / 96 is just
// under 1.5 and gives 1, 144 gives 2, 720 / 96 = 7.5 gives 8, and 5000 stays at 8.
TEST(DpiScale, NinetySixPerStepToTheNearest) {
  const struct {
    double dpi;
    std::int32_t scale;
  } cases[] = {{0, 1},   {-96, 1}, {72, 1},  {96, 1},  {120, 1}, {143.9, 1}, {144, 2}, {192, 2},
               {239, 2}, {240, 3}, {288, 3}, {384, 4}, {720, 8}, {768, 8},   {5000, 8}};
  for (const auto& c : cases) EXPECT_EQ(platform::scale_for_dpi(c.dpi), c.scale) << c.dpi;
  // NaN fails every ordered comparison, so range checks alone can let it through, and converting
  // it to an integer is undefined.
  EXPECT_EQ(platform::scale_for_dpi(std::numeric_limits<double>::quiet_NaN()), 1);
}

}  // namespace
}  // namespace mirte
