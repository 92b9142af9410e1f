// The saver's options from hosts, and the read-only layer that lays them over the settings file.
#include "app/saver_options.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "settings/memory_store.h"

namespace mirte::app {
namespace {

using settings::SettingsOverride;

// Puts a program name in front, so a case lists only what follows it. Each case goes through the
// splitter as one string, which is how a quoted "" becomes an empty argument.
std::optional<SettingsOverride> parse(const std::string& command_line, std::string& error) {
  return saver_options(split_command_line("mirte " + command_line), error);
}

TEST(SaverOptions, ValuesWithinTheDialogsRanges) {
  const struct {
    const char* command_line;
    // Empty means the option was not given, which is not the same as a value of 0: star yields 0,
    // while a line without --background must yield nothing.
    std::optional<std::int32_t> speed, number, background;
  } cases[] = {
      {"", {}, {}, {}},
      {"/s --root", {}, {}, {}},
      {"--speed 50", 50, {}, {}},
      {"-speed 300", 300, {}, {}},
      {"--count 1", {}, 1, {}},
      {"-count 50", {}, 50, {}},
      {"--background star", {}, {}, 0},
      {"-background black", {}, {}, 1},
      {"--background desktop", {}, {}, 2},
      {"-root -count 20 -speed 100 -background black", 100, 20, 1},
      {"--count 3 --window-id 0x20 --count 7", {}, 7, {}},    // the last one wins
      {"--window-id --count", {}, {}, {}},                    // a window id is never an option
      {"speed 3 ---count 3 -Count 3 --count=3", {}, {}, {}},  // not our names: ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    std::string error;
    const auto given = parse(c.command_line, error);
    // The lines below dereference the result, so an empty one has to end the test here. The cases
    // after it then do not run.
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->speed, c.speed);
    EXPECT_EQ(given->count, c.number);
    EXPECT_EQ(given->background, c.background);
  }
}

// Besides the values one step outside each range, two numbers would pass if they wrapped:
// 4294967299 is 2^32 + 3, a valid count of 3 in 32 bits, and 18446744073709551916 is 2^64 + 300, a
// valid speed in 64 bits. One bad option refuses the whole line, even after a good --count 3.
TEST(SaverOptions, BadValuesAreOneLineNamingTheOptionAndTheRange) {
  const struct {
    const char* command_line;
    // The option is quoted with the dashes it was typed with. The line break and the escape
    // character each turn into one '?', which keeps the message on one line.
    const char* error;
  } cases[] = {
      {"--speed 49", "mirte: --speed takes the frame period in milliseconds, 50 to 300, not '49'"},
      {"-speed 301", "mirte: -speed takes the frame period in milliseconds, 50 to 300, not '301'"},
      {"--speed", "mirte: --speed takes the frame period in milliseconds, 50 to 300, and none was given"},
      {"--count 0", "mirte: --count takes the number of chicks, 1 to 50, not '0'"},
      {"-count 51", "mirte: -count takes the number of chicks, 1 to 50, not '51'"},
      {"--count -3", "mirte: --count takes the number of chicks, 1 to 50, not '-3'"},
      {"--count +3", "mirte: --count takes the number of chicks, 1 to 50, not '+3'"},
      {"--count 0x10", "mirte: --count takes the number of chicks, 1 to 50, not '0x10'"},
      {"--count 4294967299", "mirte: --count takes the number of chicks, 1 to 50, not '4294967299'"},
      {"--speed 18446744073709551916",
       "mirte: --speed takes the frame period in milliseconds, 50 to 300, not "
       "'18446744073709551916'"},
      {"--count \"\"", "mirte: --count takes the number of chicks, 1 to 50, not ''"},  // an empty argument
      {"--count 3 --speed 1000",
       "mirte: --speed takes the frame period in milliseconds, 50 to 300, not '1000'"},
      {"--background Black", "mirte: --background takes star, black or desktop, not 'Black'"},
      {"-background 1", "mirte: -background takes star, black or desktop, not '1'"},
      {"-background \"black\n\x1b[2J\"", "mirte: -background takes star, black or desktop, not 'black??[2J'"},
      {"--root --background", "mirte: --background takes star, black or desktop, and none was given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(parse(c.command_line, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(SaverOptions, WholeNamesAreSaverFlags) {
  for (const char* flag : {"-root", "--root", "-window-id", "--window-id", "-speed", "--speed", "-count",
                           "--count", "-background", "--background"})
    EXPECT_TRUE(is_saver_flag(flag)) << flag;
  // A shortened name, a longer word, another letter case, a joined value and bare dashes all fail
  // to match, and so does the empty string.
  for (const char* other : {"-c", "/c", "-counter", "-cOunt", "--count=3", "-s", "count", "-", "--", ""})
    EXPECT_FALSE(is_saver_flag(other)) << other;
}

TEST(OverrideStore, GivenKeysReplaceTheFilesAndNothingIsWritten) {
  settings::MemoryStore file(100, 5, 2);
  // Reads that pass through are recorded in the file's own call list, so the file has to outlive
  // this layer.
  settings::OverrideStore store(file, SettingsOverride{.speed = {}, .count = 3, .background = 1});
  EXPECT_EQ(settings::read_settings(store, settings::kSaverDefaults), (settings::Settings{100, 3, 1}));
  // Only the key not given was read from the file.
  EXPECT_EQ(file.calls, (std::vector<std::string>{"read Speed"}));

  // These differ from both the file's 100, 5, 2 and the overrides 3 and 1, so a value that got
  // through would show. Speed is included although it has no override.
  const settings::KeyValue values[] = {{"Speed", 170}, {"Number", 15}, {"BkGround", 0}};
  EXPECT_TRUE(store.write_integers(values).has_value());
  // The single call is still the earlier read of Speed.
  EXPECT_EQ(file.calls.size(), 1u) << "a write went through to the file";
  EXPECT_EQ(file.values.at("Number"), 5);

  // Keys the file lacks still get the reader's default unless given.
  settings::MemoryStore empty;
  // With nothing stored, 60 comes from the override, and 20 and 0 from the defaults.
  settings::OverrideStore over_empty(empty, SettingsOverride{.speed = 60, .count = {}, .background = {}});
  EXPECT_EQ(settings::read_settings(over_empty, settings::kSaverDefaults), (settings::Settings{60, 20, 0}));
}

// One option's check as a caller that names the option itself (the web page's address) uses it: a value
// cut short by a NUL or carrying a control character is refused and quoted as the command line quotes it.
TEST(SaverOptions, OneValueCheckedByTheOptionsName) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    // No value and an empty value are different failures: the first reports that none was given,
    // the second quotes ''. The s suffix keeps what follows a NUL; without it "5\0abc" would
    // arrive as a valid 5.
    std::optional<std::string> value;
    std::optional<std::int32_t> given;
    // Starts at "takes", without program or option name, since the caller names the option. An
    // accepted value leaves it empty.
    const char* error;
  } cases[] = {
      {"speed", "170", 170, ""},
      {"count", "5\0abc"s, {}, "takes the number of chicks, 1 to 50, not '5?abc'"},
      {"count", "5\n", {}, "takes the number of chicks, 1 to 50, not '5?'"},
      {"background", "black", 1, ""},
      {"background", "star\0"s, {}, "takes star, black or desktop, not 'star?'"},
      {"background", "\xFF", {}, "takes star, black or desktop, not '?'"},
      {"scale", "auto", 0, ""},
      {"scale", "8", 8, ""},
      {"scale", {}, {}, "takes 1 to 8 or auto, and none was given"},
      {"speed", "", {}, "takes the frame period in milliseconds, 50 to 300, not ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value.value_or("(none)"));
    std::string error;
    EXPECT_EQ(option_value(c.name, c.value, error), c.given);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace mirte::app
