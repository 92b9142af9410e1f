// The settings file's store over a scripted file: what reads give and what writes hand to the file
// for each way reading and replacing the file can go.
#include "settings/ini_file_store.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mirte::settings {
namespace {

using Read = FileAccess::ReadStatus;

const std::string kOldFile =
    "; my settings\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nspeed = 120\r\n; keep me\r\nExtra=yes\r\n"
    "\r\n[Last]\r\nx=1\r\n";

// A file whose reads and replaces go as scripted, and which keeps what it was asked to store.
class ScriptedFile final : public FileAccess {
 public:
  ScriptedFile(Read read, bool replace_succeeds, std::string contents = kOldFile)
      : m_read(read), m_replace_succeeds(replace_succeeds), m_contents(std::move(contents)) {}

  // A failed read still hands over the first bytes (down to our section's Speed), as a read cut
  // short would: only the status may tell the store that they are not the file.
  ReadStatus read_all(std::string& into) override {
    ++reads;
    const std::string cut_short = m_contents.substr(0, m_contents.find("; keep me"));
    into = m_read == Read::ok ? m_contents : m_read == Read::failed ? cut_short : "";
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
  std::string m_contents;
};

const char* name_of(Read read) {
  return read == Read::ok ? "read ok" : read == Read::missing ? "file missing" : "read fails";
}

TEST(IniFileStore, WriteReplacesTheFileOnlyWhenItsOldBytesAreKnown) {
  // The message word for word here; other tests take it from write_error_message().
  const std::optional<std::string> failed = "MIRTE03.INI に書き込めません";
  EXPECT_EQ(write_error_message(), failed);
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

// The bytes of `text` as UTF-16 with or without its byte-order mark; `text` is ASCII or Latin-1.
std::string utf16le(std::string_view text, bool mark = true) {
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (char c : text) bytes.append({c, '\0'});
  return bytes;
}
std::string utf16be(std::string_view text, bool mark = true) {
  std::string bytes = mark ? "\xFE\xFF" : "";
  for (char c : text) bytes.append({'\0', c});
  return bytes;
}

// Files in the forms real settings files come in are read, and written back in their own form.
TEST(IniFileStore, KeepsTheFilesEncodingAndLineEnds) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF[MIRTE03]\r\nSpeed=120\r\n",
       "\xEF\xBB\xBF[MIRTE03]\r\nSpeed=60\r\nNumber=2\r\nBkGround=-1\r\n"},
      {"UTF-16LE", utf16le("; \xE9t\xE9\r\n[MIRTE03]\r\nSpeed=120\r\n"),
       utf16le("; \xE9t\xE9\r\n[MIRTE03]\r\nSpeed=60\r\nNumber=2\r\nBkGround=-1\r\n")},
      {"UTF-16BE", utf16be("; \xE9t\xE9\n[MIRTE03]\nSpeed=120\n"),
       utf16be("; \xE9t\xE9\n[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=-1\n")},
      {"lone CR", "[X]\ra=1\r[MIRTE03]\rSpeed=120\r",
       "[X]\ra=1\r[MIRTE03]\rSpeed=60\rNumber=2\rBkGround=-1\r"},
  };
  const std::array<KeyValue, 3> values{{{"Speed", 60}, {"Number", 2}, {"BkGround", -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFile file(Read::ok, true, c.before);
    IniFileStore store(file);
    EXPECT_EQ(read_settings(store, kSaverDefaults), (Settings{120, 20, 0}));
    EXPECT_EQ(store.write_integers(values), std::nullopt);
    EXPECT_EQ(file.replaced, c.after);
  }
}

// A file without a line end yet gets the store's own: "\n" by default, "\r\n" as Windows writes.
TEST(IniFileStore, NewLinesTakeTheStoresLineEndUntilTheFileHasOne) {
  const std::array<KeyValue, 3> values{{{"Speed", 60}, {"Number", 2}, {"BkGround", -1}}};
  const struct {
    std::string before, new_line, after;
  } cases[] = {
      {"", "\n", "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=-1\n"},
      {"", "\r\n", "[MIRTE03]\r\nSpeed=60\r\nNumber=2\r\nBkGround=-1\r\n"},
      {"; mine", "\r\n", "; mine\r\n[MIRTE03]\r\nSpeed=60\r\nNumber=2\r\nBkGround=-1\r\n"},
      {"; mine\n", "\r\n", "; mine\n[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=-1\n"},
      {utf16le(""), "\r\n", utf16le("[MIRTE03]\r\nSpeed=60\r\nNumber=2\r\nBkGround=-1\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " with " + testing::PrintToString(c.new_line));
    ScriptedFile file(c.before.empty() ? Read::missing : Read::ok, true, c.before);
    IniFileStore store(file, c.new_line);
    EXPECT_EQ(store.write_integers(values), std::nullopt);
    EXPECT_EQ(file.replaced, c.after);
  }
}

// UTF-16 that lost its byte-order mark (and any other file holding a NUL without one) is not text
// the store can add to: it reads as missing and a write leaves it as it is, as on Windows.
TEST(IniFileStore, FileHoldingANulWithoutAUtf16MarkIsRefused) {
  const std::string black = "[MIRTE03]\r\nSpeed=50\r\nNumber=1\r\nBkGround=1\r\n";
  const std::array<KeyValue, 3> values{{{"Speed", 60}, {"Number", 2}, {"BkGround", -1}}};
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE without its mark", utf16le(black, false)},
      {"UTF-16BE without its mark", utf16be(black, false)},
      {"a NUL in a comment", black + std::string("; a\0b\r\n", 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFile file(Read::ok, true, c.bytes);
    IniFileStore store(file);
    EXPECT_EQ(read_settings(store, kSaverDefaults), kSaverDefaults);
    EXPECT_EQ(store.write_integers(values), write_error_message());
    EXPECT_EQ(file.replaces, 0);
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
    EXPECT_EQ(file.reads, 1);  // the three keys come from one reading of the file
    EXPECT_EQ(read_settings(store, kSaverDefaults), c.saver);
    EXPECT_EQ(file.reads, 2);  // and the next use reads it afresh
    EXPECT_EQ(file.replaces, 0);
  }
}

// A file handed over whole but longer than the limit (a FileAccess that does not check) is refused
// like an unreadable one; so is a write whose result would be longer, since it could not be read back.
TEST(IniFileStore, FilesOverTheSizeLimitAreRefused) {
  const std::string head = "[MIRTE03]\nSpeed=120\nNumber=3\nBkGround=1\n";
  const std::string no_keys = "[MIRTE03]\n";
  const auto padded = [](std::string text, std::size_t size) {
    return text + std::string(size - text.size(), '\n');
  };
  struct Case {
    const char* name;
    std::string contents;
    Settings read;
    bool written;
  };
  const Case cases[] = {
      {"at the limit", padded(head, kMaxFileBytes), {120, 3, 1}, true},
      {"one byte over", padded(head, kMaxFileBytes + 1), kSaverDefaults, false},
      {"the write would go over", padded(no_keys, kMaxFileBytes - 20), kSaverDefaults, false},
  };
  const std::array<KeyValue, 3> values{{{"Speed", 60}, {"Number", 2}, {"BkGround", -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFile file(Read::ok, true, c.contents);
    IniFileStore store(file);
    EXPECT_EQ(read_settings(store, kSaverDefaults), c.read);
    EXPECT_EQ(store.write_integers(values),
              c.written ? std::nullopt : std::optional<std::string>(write_error_message()));
    EXPECT_EQ(file.replaces, c.written ? 1 : 0);
    if (c.written) {
      const std::string new_head = "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=-1\n";
      EXPECT_EQ(file.replaced->substr(0, new_head.size()), new_head);
      EXPECT_EQ(file.replaced->size(), c.contents.size());
    }
  }
}

}  // namespace
}  // namespace mirte::settings
