// The settings file's store over a scripted file: what reads give and what writes hand to the file
// for each way reading and replacing the file can go.
#include "settings/ini_file_store.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace mirte::settings {
namespace {

using Read = FileAccess::ReadStatus;

const std::string kOldFile =
    "; my settings\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nspeed = 120\r\n; keep me\r\nExtra=yes\r\n"
    "\r\n[Last]\r\nx=1\r\n";

// A file whose reads and replaces go as scripted, and which keeps what it was asked to store.
class ScriptedFile final : public FileAccess {
 public:
  ScriptedFile(Read read, bool replace_succeeds) : m_read(read), m_replace_succeeds(replace_succeeds) {}

  // A failed read still hands over the first bytes (down to our section's Speed), as a read cut
  // short would: only the status may tell the store that they are not the file.
  ReadStatus read_all(std::string& into) override {
    ++reads;
    const std::string cut_short = kOldFile.substr(0, kOldFile.find("; keep me"));
    into = m_read == Read::ok ? kOldFile : m_read == Read::failed ? cut_short : "";
    return m_read;
  }
  bool replace_all(std::string_view bytes) override {
    replaced.emplace(bytes);
    ++replaces;
    return m_replace_succeeds;
  }

  int reads = 0;
  int replaces = 0;
  std::optional<std::string> replaced;  // the bytes of the last replace

 private:
  Read m_read;
  bool m_replace_succeeds;
};

const char* name_of(Read read) {
  return read == Read::ok ? "read ok" : read == Read::missing ? "file missing" : "read fails";
}

TEST(IniFileStore, WriteReplacesTheFileOnlyWhenItsOldBytesAreKnown) {
  const std::optional<std::string> failed = "MIRTE03.INI に書き込めません";
  const std::string updated =
      "; my settings\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nspeed =60\r\n; keep me\r\nExtra=yes\r\n"
      "Number=2\r\nBkGround=-1\r\n\r\n[Last]\r\nx=1\r\n";
  const std::string fresh = "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=-1\n";
  struct Case {
    Read read;
    bool replace_succeeds;
    std::optional<std::string> result;
    std::optional<std::string> replaced;  // nothing: the file must not be replaced at all
  };
  const Case cases[] = {
      {Read::ok, true, std::nullopt, updated},    {Read::ok, false, failed, updated},
      {Read::missing, true, std::nullopt, fresh}, {Read::missing, false, failed, fresh},
      {Read::failed, true, failed, std::nullopt}, {Read::failed, false, failed, std::nullopt},
  };
  const std::array<KeyValue, 3> values{{{"Speed", 60}, {"Number", 2}, {"BkGround", -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.read)) + (c.replace_succeeds ? ", replace ok" : ", replace fails"));
    ScriptedFile file(c.read, c.replace_succeeds);
    IniFileStore store(file);
    EXPECT_EQ(store.write_integers(values), c.result);
    EXPECT_EQ(file.replaced, c.replaced);
    EXPECT_LE(file.replaces, 1);  // all keys in one replace: no half-written state in between
  }
}

TEST(IniFileStore, ReadGivesTheDefaultUnlessTheFileWasReadWhole) {
  struct Case {
    Read read;
    Settings saver;
  };
  const Case cases[] = {
      {Read::ok, {120, 20, 0}},
      {Read::missing, kSaverDefaults},
      {Read::failed, kSaverDefaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(name_of(c.read));
    ScriptedFile file(c.read, true);
    IniFileStore store(file);
    EXPECT_EQ(read_settings(store, kSaverDefaults), c.saver);
    EXPECT_EQ(file.reads, 3);  // every read goes to the file afresh
    EXPECT_EQ(file.replaces, 0);
  }
}

}  // namespace
}  // namespace mirte::settings
