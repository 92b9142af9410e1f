#include "settings/link_label.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace mirte::settings {
namespace {

// A shell and handler table in memory that records every operation.
class FakeLinks final : public LinkOperations {
 public:
  std::intptr_t shell_result = 2;                        // "file not found"
  std::map<std::string, std::string, std::less<>> keys;  // sub-key -> default value
  std::vector<std::string> calls;
  int open_keys = 0;

  std::intptr_t shell_open(std::string_view file, int show) override {
    calls.push_back("shell " + std::string(file) + " " + std::to_string(show));
    return shell_result;
  }
  long open_key(RegistryRoot, std::string_view sub_key, RegistryKey& key) override {
    calls.push_back("open " + std::string(sub_key));
    auto it = keys.find(sub_key);
    if (it == keys.end()) return 2;
    m_open.push_back(&it->second);
    key = m_open.size();
    ++open_keys;
    return 0;
  }
  long query_default_value(RegistryKey key, char* buffer, std::int32_t& size) override {
    const std::string& value = *m_open.at(key - 1);
    if (value.size() + 1 > static_cast<std::size_t>(size)) return 234;  // more data than the buffer holds
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    size = static_cast<std::int32_t>(value.size() + 1);
    return 0;
  }
  void close_key(RegistryKey) override { --open_keys; }
  void launch(std::string_view command_line, int show) override {
    calls.push_back("launch " + std::string(command_line) + " " + std::to_string(show));
  }

 private:
  std::vector<const std::string*> m_open;
};

using Calls = std::vector<std::string>;

TEST(HTLabel, WebAddressOpenedByTheShellTouchesNoHandler) {
  FakeLinks links;
  links.shell_result = 42;
  THTLabel label(links);
  label.Caption = "http://mirte.invalid/";
  label.Click();
  EXPECT_EQ(links.calls, (Calls{"shell http://mirte.invalid/ 5"}));
}

TEST(HTLabel, WebAddressFallsBackToThePageHandler) {
  FakeLinks links;
  links.shell_result = 32;  // 32 is still a failure
  links.keys = {{".htm", "pagefile"}, {"pagefile\\shell\\open\\command", "browser -new \"%1\""}};
  THTLabel label(links);
  label.OpenLink("http://a.invalid/x y", kShowCommand);
  EXPECT_EQ(links.calls,
            (Calls{"shell http://a.invalid/x y 5", "open .htm", "open pagefile\\shell\\open\\command",
                   "launch browser -new http://a.invalid/x y 5"}));
  EXPECT_EQ(links.open_keys, 0);
}

struct RouteCase {
  const char* name;
  const char* caption;
  std::map<std::string, std::string, std::less<>> keys;
  Calls calls;
};

TEST(HTLabel, RoutesAndSilentFailures) {
  const std::map<std::string, std::string, std::less<>> mail{{"mailto\\shell\\open\\command", "mailer %1"}};
  const RouteCase cases[] = {
      {"capital scheme takes the mail route",
       "HTTP://a.invalid",
       mail,
       {"open mailto\\shell\\open\\command", "launch mailer HTTP://a.invalid 5"}},
      {"https takes the mail route",
       "https://a.invalid",
       mail,
       {"open mailto\\shell\\open\\command", "launch mailer https://a.invalid 5"}},
      {"mail address",
       "team@mirte.invalid",
       mail,
       {"open mailto\\shell\\open\\command", "launch mailer team@mirte.invalid 5"}},
      {"short caption", "http:/", mail, {"open mailto\\shell\\open\\command", "launch mailer http:/ 5"}},
      {"empty caption ends in one space",
       "",
       mail,
       {"open mailto\\shell\\open\\command", "launch mailer  5"}},
      {"no mail handler", "team@mirte.invalid", {}, {"open mailto\\shell\\open\\command"}},
      {"no page class", "http://a.invalid", {}, {"shell http://a.invalid 5", "open .htm"}},
      {"page class without command",
       "http://a.invalid",
       {{".htm", "pagefile"}},
       {"shell http://a.invalid 5", "open .htm", "open pagefile\\shell\\open\\command"}},
      {"handler too long for the buffer",
       "x",
       {{"mailto\\shell\\open\\command", std::string(260, 'm')}},
       {"open mailto\\shell\\open\\command"}},
      {"handler that just fits",
       "x",
       {{"mailto\\shell\\open\\command", std::string(259, 'm')}},
       {"open mailto\\shell\\open\\command", "launch " + std::string(259, 'm') + " x 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLinks links;
    links.keys = c.keys;
    THTLabel label(links);
    label.Caption = c.caption;
    label.Click();
    EXPECT_EQ(links.calls, c.calls);
    EXPECT_EQ(links.open_keys, 0);
  }
}

TEST(HTLabel, ReadDefaultValueLeavesTheValueOnFailure) {
  FakeLinks links;
  links.keys = {{"long", std::string(300, 'v')}, {"short", "ok"}};
  THTLabel label(links);
  std::string value = "before";
  EXPECT_FALSE(label.ReadDefaultValue(RegistryRoot::classes_root, "missing", value));
  EXPECT_FALSE(label.ReadDefaultValue(RegistryRoot::classes_root, "long", value));
  EXPECT_EQ(value, "before");
  EXPECT_TRUE(label.ReadDefaultValue(RegistryRoot::classes_root, "short", value));
  EXPECT_EQ(value, "ok");
}

// A platform that fills the whole buffer without a terminating NUL still gives at most 260 bytes.
TEST(HTLabel, ReadDefaultValueNeverReadsPastTheBuffer) {
  struct Unterminated final : LinkOperations {
    std::intptr_t shell_open(std::string_view, int) override { return 0; }
    long open_key(RegistryRoot, std::string_view, RegistryKey& key) override {
      key = 1;
      return 0;
    }
    long query_default_value(RegistryKey, char* buffer, std::int32_t& size) override {
      std::memset(buffer, 'z', static_cast<std::size_t>(size));
      return 0;
    }
    void close_key(RegistryKey) override {}
    void launch(std::string_view, int) override {}
  } links;
  THTLabel label(links);
  std::string value;
  EXPECT_TRUE(label.ReadDefaultValue(RegistryRoot::classes_root, "k", value));
  EXPECT_EQ(value, std::string(260, 'z'));
}

TEST(LinkCommandLine, PlaceholderRules) {
  struct Case {
    const char* command;
    const char* result;
  };
  const Case cases[] = {
      {"mailer \"%1\"", "mailer U"},
      {"mailer -compose \"%1\" -x", "mailer -compose -x U"},
      {"mailer %1 -x", "mailer -x U"},
      {"mailer", "mailer U"},
      {"", " U"},
      {"mailer %1 \"%1\"", "mailer %1 U"},          // the quoted one goes first
      {"mailer \"%1\" \"%1\"", "mailer \"%1\" U"},  // only the first occurrence
      {"mailer %1 %1", "mailer %1 U"},
      {"%1 mailer", "%1 mailer U"},          // nothing stands before it
      {"\"%1\" mailer", "\"%1\" mailer U"},  // quoted, first: kept, and the bare one is not tried
      {"mailer-%1", "mailer U"},             // the character before goes, whatever it is
      {"%", "% U"},
      {"\"%1", " U"},  // a quote then a bare placeholder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(link_command_line(c.command, "U"), c.result);
  }
}

}  // namespace
}  // namespace mirte::settings
