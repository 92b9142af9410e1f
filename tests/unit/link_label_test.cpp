#include "settings/link_label.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace mirte::settings {
namespace {

// A desktop and its handlers in memory that records every operation.
class FakeLinks final : public LinkOperations {
 public:
  // False by default, so web addresses take the fallback unless a test says otherwise.
  bool desktop_opens = false;
  std::map<LinkHandler, std::string> handlers;  // handler -> command line
  std::vector<std::string> calls;

  bool open_with_desktop(std::string_view address) override {
    calls.push_back("desktop " + std::string(address));
    return desktop_opens;
  }
  std::optional<std::string> handler_command(LinkHandler handler) override {
    // Recorded before the lookup, so a query that finds no handler still shows in the list.
    calls.push_back(handler == LinkHandler::web_page ? "web page handler" : "mail handler");
    const auto found = handlers.find(handler);
    if (found == handlers.end()) return std::nullopt;
    return found->second;
  }
  void launch(std::string_view command_line) override {
    calls.push_back("launch " + std::string(command_line));
  }
};

using Calls = std::vector<std::string>;

TEST(LinkLabel, WebAddressOpenedByTheDesktopTouchesNoHandler) {
  FakeLinks links;
  links.desktop_opens = true;
  // Both handlers are present, so a needless query or launch would show up as an extra call.
  links.handlers = {{LinkHandler::web_page, "browser %1"}, {LinkHandler::mail, "mailer %1"}};
  LinkLabel label(links);
  label.caption = "http://mirte.invalid/";
  label.click();
  EXPECT_EQ(links.calls, (Calls{"desktop http://mirte.invalid/"}));
}

TEST(LinkLabel, WebAddressFallsBackToThePageHandler) {
  FakeLinks links;
  links.handlers = {{LinkHandler::web_page, "browser -new \"%1\""}};
  LinkLabel label(links);
  // The address holds a blank, yet it is appended without quotes, and the quotes around the
  // placeholder go too.
  label.open("http://a.invalid/x y");
  EXPECT_EQ(links.calls, (Calls{"desktop http://a.invalid/x y", "web page handler",
                                "launch browser -new http://a.invalid/x y"}));
}

TEST(LinkLabel, RoutesAndSilentFailures) {
  struct RouteCase {
    const char* name;
    const char* caption;
    std::map<LinkHandler, std::string> handlers;
    Calls calls;
  };
  const std::map<LinkHandler, std::string> mail{{LinkHandler::mail, "mailer %1"}};
  // The prefix is compared exactly: other case, "https" or a caption too short to hold it means
  // mail. Neither handler stands in for the other; when the one asked for is missing, the click
  // ends without a launch.
  const RouteCase cases[] = {
      {"capital scheme takes the mail route",
       "HTTP://a.invalid",
       mail,
       {"mail handler", "launch mailer HTTP://a.invalid"}},
      {"https takes the mail route",
       "https://a.invalid",
       mail,
       {"mail handler", "launch mailer https://a.invalid"}},
      {"mail address", "team@mirte.invalid", mail, {"mail handler", "launch mailer team@mirte.invalid"}},
      {"short caption", "http:/", mail, {"mail handler", "launch mailer http:/"}},
      {"empty caption ends in one space", "", mail, {"mail handler", "launch mailer "}},
      {"no mail handler", "team@mirte.invalid", {{LinkHandler::web_page, "browser %1"}}, {"mail handler"}},
      {"no page handler", "http://a.invalid", mail, {"desktop http://a.invalid", "web page handler"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLinks links;
    links.handlers = c.handlers;
    LinkLabel label(links);
    label.caption = c.caption;
    label.click();
    EXPECT_EQ(links.calls, c.calls);
  }
}

// Clicking again repeats the whole attempt: nothing is remembered from a failure.
TEST(LinkLabel, EachClickTriesAgain) {
  FakeLinks links;
  LinkLabel label(links);
  label.caption = "http://a.invalid";
  label.click();
  // The first click found no handler and left two calls; registering one now makes the second
  // click add three, again starting with the desktop.
  links.handlers = {{LinkHandler::web_page, "browser"}};
  label.click();
  EXPECT_EQ(links.calls, (Calls{"desktop http://a.invalid", "web page handler", "desktop http://a.invalid",
                                "web page handler", "launch browser http://a.invalid"}));
}

TEST(LinkCommandLine, PlaceholderRules) {
  struct Case {
    const char* command;
    const char* result;
  };
  // The quoted placeholder is looked for first, and the bare one only if there is none. The match
  // is cut out with the one character before it, then a space and the address are added:
  // "mailer-%1" loses "-%1" and gives "mailer U". A match at the very start has no character
  // before it and stays. In "\"%1" the bare form matches at index 1, so the quote goes with it and
  // only " U" is left.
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
