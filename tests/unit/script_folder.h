#pragma once

// A folder of the running test's own under the tests' temporary folder, made empty before the test and
// removed after it, where a test writes the shell scripts that stand in for other programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mirte::testing {

class ScriptFolder : public ::testing::Test {
 protected:
  // `group` keeps one test program's folders apart from another's.
  explicit ScriptFolder(std::string group) : m_group(std::move(group)) {}

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::path(MIRTE_TEST_TMP) / m_group / info->name();
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // An executable shell script `name` in the folder running `body`; its path.
  std::string script(const std::string& name, const std::string& body) {
    const std::filesystem::path path = m_dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path.string();
  }

  std::string m_group;
  std::filesystem::path m_dir;
};

}  // namespace mirte::testing
