// The link label's handler lookups in the registry, on a key tree of the test's own that stands in
// for the classes root.
#include "platform/win32/link_operations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace mirte::win32 {
namespace {

using settings::LinkHandler;

// A fresh key under the user's software key, filled with default values, deleted afterwards.
class Classes : public testing::Test {
 protected:
  void SetUp() override {
    m_name = "Software\\mirte-unit-links-" + std::to_string(GetCurrentProcessId());
    RegDeleteTreeA(HKEY_CURRENT_USER, m_name.c_str());
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &m_root, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(m_root);
    RegDeleteTreeA(HKEY_CURRENT_USER, m_name.c_str());
  }

  // Sets sub_key's default value to `bytes` as they are: with the NUL when the string holds one.
  void set(const std::string& sub_key, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(m_root, sub_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void set_text(const std::string& sub_key, const std::string& text) { set(sub_key, text + '\0'); }

  std::string m_name;
  HKEY m_root = nullptr;
};

TEST_F(Classes, HandlersFoundThroughTheirClasses) {
  set_text(".htm", "pagefile");
  set_text("pagefile\\shell\\open\\command", "browser -new \"%1\"");
  set_text("mailto\\shell\\open\\command", "mailer %1");
  LinkOperations operations(m_root);
  EXPECT_EQ(operations.handler_command(LinkHandler::web_page), "browser -new \"%1\"");
  EXPECT_EQ(operations.handler_command(LinkHandler::mail), "mailer %1");
}

TEST_F(Classes, MissingLinksGiveNoCommand) {
  LinkOperations operations(m_root);
  EXPECT_EQ(operations.handler_command(LinkHandler::web_page), std::nullopt);  // no ".htm"
  EXPECT_EQ(operations.handler_command(LinkHandler::mail), std::nullopt);
  set_text(".htm", "pagefile");  // a class without its command
  EXPECT_EQ(operations.handler_command(LinkHandler::web_page), std::nullopt);
}

// A value has room for 259 characters and its NUL; a longer one counts as missing.
TEST_F(Classes, ValuesThatDoNotFitCountAsMissing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"just fits", std::string(259, 'm') + '\0', std::string(259, 'm')},
      {"one too long", std::string(260, 'm') + '\0', std::nullopt},
      {"far too long", std::string(1000, 'm') + '\0', std::nullopt},
      {"empty", std::string(1, '\0'), std::string()},
      // Stored without its NUL, a value still needs room for one.
      {"259 characters without a NUL", std::string(259, 'z'), std::string(259, 'z')},
      {"260 characters without a NUL", std::string(260, 'z'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set("mailto\\shell\\open\\command", c.bytes);
    const auto value = read_default_value(m_root, "mailto\\shell\\open\\command");
    EXPECT_EQ(value, c.value) << (value ? std::to_string(value->size()) + " characters" : "nothing");
    EXPECT_EQ(LinkOperations(m_root).handler_command(LinkHandler::mail), c.value);
  }
}

}  // namespace
}  // namespace mirte::win32
