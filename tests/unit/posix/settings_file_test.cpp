// The settings file on disk: reading with each reader's defaults, writing, and failed writes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/posix/file_access.h"
#include "platform/posix/settings_location.h"
#include "settings/ini_file_store.h"
#include "settings/settings.h"

namespace mirte {
namespace {

namespace fs = std::filesystem;
using settings::KeyValue;
using settings::Settings;

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(MIRTE_TEST_TMP) / "settings_file" / info->name();
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_path = m_folder / "mirte" / "MIRTE03.INI";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_folder / "mirte", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_folder, ec);
  }

  void put(const std::string& text) {
    fs::create_directories(m_path.parent_path());
    std::ofstream(m_path, std::ios::binary) << text;
  }
  std::string contents() const {
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Settings read(const Settings& defaults) { return read(defaults, m_path); }
  Settings read(const Settings& defaults, const fs::path& path) {
    posix::FileAccess file(path);
    settings::IniFileStore store(file);
    return settings::read_settings(store, defaults);
  }
  std::optional<std::string> write(Settings s) { return write(s, m_path); }
  // A write's result for a child's exit code: 0 refused with the write error's message, 1 written, 2
  // refused with another message.
  static int outcome(const std::optional<std::string>& error) {
    return !error ? 1 : *error == settings::write_error_message() ? 0 : 2;
  }
  std::optional<std::string> write(Settings s, const fs::path& path) {
    posix::FileAccess file(path);
    settings::IniFileStore store(file);
    const std::array<KeyValue, 3> values{
        {{"Speed", s.speed}, {"Number", s.count}, {"BkGround", s.background}}};
    return store.write_integers(values);
  }

  // The user whose permission checks a refusal test relies on: root passes them all, so root hands
  // the test to "nobody"; any other user is bound by them already and stays itself.
  static uid_t child_uid() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }
  static gid_t child_gid() { return ::geteuid() == 0 ? kNobodyGroup : ::getegid(); }

  // Gives the settings folder and file to the child user, as if that user had made them.
  void hand_to_child_user() {
    for (const fs::path& p : {m_path.parent_path(), m_path}) {
      ASSERT_EQ(::chown(p.c_str(), child_uid(), child_gid()), 0) << p;
    }
  }

  // Runs `body` in a child process as the child user, started in the test's folder (so it needs no
  // right on the folders above, which may be private to root). The child's exit code: `body`'s
  // result, or kNoChildUser when the user could not be taken on.
  int run_as_child_user(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      if (::chdir(m_folder.c_str()) != 0) ::_exit(kNoChildUser);
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(kNobodyGroup, kNobodyGroup, kNobodyGroup) != 0 ||
           ::setresuid(kNobody, kNobody, kNobody) != 0)) {
        ::_exit(kNoChildUser);
      }
      ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    EXPECT_NE(WEXITSTATUS(status), kNoChildUser) << "could not run as an unprivileged user";
    return WEXITSTATUS(status);
  }

  // Runs `body` in a child process whose exit code it returns; a child still running after `seconds`
  // is ended by the alarm and counts as kHung. Guards tests of reads that must not block.
  static int run_in_child(const std::function<int()>& body, unsigned seconds = 30) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      ::alarm(seconds);
      ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return kHung;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // "nobody" and "nogroup"
  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNobodyGroup = 65534;
  static constexpr int kNoChildUser = 99;
  static constexpr int kHung = 98;
  // The settings file as the child user sees it from the test's folder.
  static inline const fs::path kRelativePath = fs::path("mirte") / "MIRTE03.INI";

  fs::path m_folder, m_path;
};

TEST_F(SettingsFile, MissingFileGivesEachReadersDefaults) {
  EXPECT_EQ(read(settings::kSaverDefaults), (Settings{500, 20, 0}));
  EXPECT_EQ(read(settings::kDialogDefaults), (Settings{170, 15, 0}));
  EXPECT_FALSE(fs::exists(m_path.parent_path()));  // reading creates nothing
}

struct ValueCase {
  const char* line;
  std::int32_t speed;  // with the saver's default 500
};

TEST_F(SettingsFile, ReadsTheAcceptedIntegerFormsAndDefaultsOnTheRest) {
  const ValueCase cases[] = {
      {"Speed=0x1E", 30},      {"Speed=$12C", 300},    {"Speed=x64", 100},
      {"Speed=  7", 7},        {"speed=100", 100},     {"Speed=-2147483648", INT32_MIN},
      {"Speed=$FFFFFFFF", -1}, {"Speed=\"250\"", 250}, {"Speed=-0x10", 500},
      {"Speed=-$10", 500},     {"Speed=150ms", 500},   {"Speed=1 2", 500},
      {"Speed=", 500},         {"Speed=0x", 500},      {"Speed=2147483648", 500},
      {"Speed=\t7", 7},  // the tab is a blank around the value, dropped before conversion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    put(std::string("[MIRTE03]\nNumber=3\n") + c.line + "\nBkGround=2\n");
    EXPECT_EQ(read(settings::kSaverDefaults), (Settings{c.speed, 3, 2}));
  }
}

TEST_F(SettingsFile, FirstWriteCreatesFolderAndFile) {
  EXPECT_EQ(write(settings::kDialogDefaults), std::nullopt);
  EXPECT_EQ(contents(), "[MIRTE03]\nSpeed=170\nNumber=15\nBkGround=0\n");
  EXPECT_EQ(read(settings::kSaverDefaults), (Settings{170, 15, 0}));
}

TEST_F(SettingsFile, WriteKeepsEverythingElse) {
  const std::string before =
      "; my settings\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nnumber = 80\r\nExtra=yes\r\n\r\n[Last]\r\nx=1";
  put(before);
  EXPECT_EQ(write({300, 50, -1}), std::nullopt);
  EXPECT_EQ(contents(),
            "; my settings\r\n[Other]\r\nSpeed=1\r\n\r\n[MIRTE03]\r\nnumber =50\r\nExtra=yes\r\nSpeed=300\r\n"
            "BkGround=-1\r\n\r\n[Last]\r\nx=1");
  EXPECT_EQ(read(settings::kSaverDefaults), (Settings{300, 50, -1}));
}

TEST_F(SettingsFile, WriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
  put("[MIRTE03]\n");
  fs::permissions(m_path, fs::perms(0640));
  EXPECT_EQ(write({60, 2, 1}), std::nullopt);
  EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(m_path.parent_path()), fs::directory_iterator{}), 1);
}

// A symbolic link (or a chain of them, relative or absolute) keeps pointing where it did: the file at
// its end is replaced in its own folder, or made when it is missing. A loop is refused.
TEST_F(SettingsFile, WriteThroughSymbolicLinksReplacesTheFileAtTheirEnd) {
  const fs::path dotfiles = m_folder / "dotfiles";
  const std::string old = "[MIRTE03]\nSpeed=1\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::optional<fs::path> end;  // the file the write must land in; nothing: it must be refused
    std::vector<fs::path> links;  // links that must still be links afterwards
  };
  const Case cases[] = {
      {"absolute link to a file",
       [&] {
         std::ofstream(dotfiles / "MIRTE03.INI") << old;
         fs::create_symlink(dotfiles / "MIRTE03.INI", m_path);
       },
       dotfiles / "MIRTE03.INI",
       {m_path}},
      {"chain of relative links",
       [&] {
         std::ofstream(dotfiles / "real.ini") << old;
         fs::create_symlink("real.ini", dotfiles / "next");
         fs::create_symlink("../dotfiles/next", m_path);
       },
       dotfiles / "real.ini",
       {m_path, dotfiles / "next"}},
      {"dangling link",
       [&] { fs::create_symlink(dotfiles / "MIRTE03.INI", m_path); },
       dotfiles / "MIRTE03.INI",
       {m_path}},
      {"loop",
       [&] {
         fs::create_symlink(m_path, dotfiles / "back");
         fs::create_symlink(dotfiles / "back", m_path);
       },
       std::nullopt,
       {m_path, dotfiles / "back"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_path.parent_path());
    fs::remove_all(dotfiles);
    fs::create_directories(m_path.parent_path());
    fs::create_directories(dotfiles);
    c.make();
    const auto count = [](const fs::path& folder) {
      return std::distance(fs::directory_iterator(folder), fs::directory_iterator{});
    };
    const auto files_before = count(m_path.parent_path()) + count(dotfiles) + (c.end && !fs::exists(*c.end));

    const auto error = write({60, 2, 1});
    EXPECT_EQ(outcome(error), c.end ? 1 : 0) << error.value_or("");
    for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(link)) << link;
    if (c.end) {
      std::ifstream in(*c.end);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=1\n");
      EXPECT_EQ(read(settings::kSaverDefaults), (Settings{60, 2, 1}));
    } else {
      EXPECT_EQ(read(settings::kSaverDefaults), settings::kSaverDefaults);
    }
    EXPECT_EQ(count(m_path.parent_path()) + count(dotfiles), files_before);  // nothing else made
  }
}

// A file its user may not write, in a folder it may: refused with the message and left as it is, as
// the Windows profile functions refuse a read-only file. A file that grants writing to nobody is
// refused even to root, who passes every permission check.
TEST_F(SettingsFile, FileItsUserMayNotWriteIsRefused) {
  const std::string old = "[MIRTE03]\nSpeed=120\n";
  struct Case {
    const char* name;
    fs::perms mode;
    bool as_child_user;  // else as this process's user, root in CI
    bool written;
  };
  const Case cases[] = {
      {"read-only for all, as this user", fs::perms(0444), false, false},
      {"read-only for all, as its owner", fs::perms(0444), true, false},
      {"read-only for its owner, writable for its group", fs::perms(0464), true, false},
      {"writable for its owner", fs::perms(0644), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(old);
    fs::permissions(m_path.parent_path(), fs::perms(0755));
    if (c.as_child_user) hand_to_child_user();
    fs::permissions(m_path, c.mode);
    const int code = c.as_child_user ? run_as_child_user([&] {
      return outcome(write({60, 2, 1}, kRelativePath));
    })
                                     : outcome(write({60, 2, 1}));
    EXPECT_EQ(code, c.written ? 1 : 0) << "1: written, 0: refused with the message, 2: wrong message";
    fs::permissions(m_path, fs::perms(0644));
    EXPECT_EQ(contents(), c.written ? "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=1\n" : old);
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all, fs::perms(0644));
  }
}

// A write killed before its rename leaves its temporary file; the next write removes those, and only
// those: our exact name pattern, in the file's folder, regular files of our own that no running
// write holds.
TEST_F(SettingsFile, WriteRemovesTemporaryFilesLeftByKilledWrites) {
  put("[MIRTE03]\n");
  const fs::path folder = m_path.parent_path();
  const auto make = [&](const fs::path& p) { std::ofstream(p) << "half"; };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool removed;
  };
  std::vector<Case> cases = {
      {".MIRTE03.INI.aZ09xq", make, true},
      {".MIRTE03.INI.000000", make, true},
      {".MIRTE03.INI.aZ09x", make, false},
      {".MIRTE03.INI.aZ09xqr", make, false},
      {".MIRTE03.INI.aZ-9xq", make, false},
      {"MIRTE03.INI.aZ09xq", make, false},
      {".MIRTE03.INX.aZ09xq", make, false},
      {".MIRTE03.INI.dir000", [](const fs::path& p) { fs::create_directory(p); }, false},
      {".MIRTE03.INI.lnk000",
       [&](const fs::path& p) {
         make(m_folder / "linked");
         fs::create_symlink(m_folder / "linked", p);
       },
       false},
  };
  if (::geteuid() == 0) {  // only root can make a file that belongs to someone else
    cases.push_back({".MIRTE03.INI.nob000",
                     [&](const fs::path& p) {
                       make(p);
                       ASSERT_EQ(::chown(p.c_str(), kNobody, kNobodyGroup), 0);
                     },
                     false});
  }
  for (const auto& c : cases) c.make(folder / c.name);
  // One in the folder above is not ours to look at.
  make(m_folder / ".MIRTE03.INI.aZ09xq");
  // A write in progress holds its temporary file locked.
  const fs::path live = folder / ".MIRTE03.INI.live00";
  make(live);
  const int live_fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live_fd, 0);
  ASSERT_EQ(::flock(live_fd, LOCK_EX), 0);

  EXPECT_EQ(write({60, 2, 1}), std::nullopt);
  ::close(live_fd);
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(m_folder / ".MIRTE03.INI.aZ09xq"));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(m_folder / "linked"));
  EXPECT_EQ(contents(), "[MIRTE03]\nSpeed=60\nNumber=2\nBkGround=1\n");
}

// A folder that cannot be made: a plain file stands where it should be.
TEST_F(SettingsFile, FailedWriteReportsTheMessage) {
  fs::create_directories(m_folder / "blocked");
  std::ofstream(m_folder / "blocked" / "mirte") << "a file, not a folder";
  {
    posix::FileAccess file(m_folder / "blocked" / "mirte" / "MIRTE03.INI");
    settings::IniFileStore store(file);
    const std::array<KeyValue, 1> values{{{"Speed", 60}}};
    EXPECT_EQ(store.write_integers(values), settings::write_error_message());
  }
}

// A folder its user may not write into: the old file stays whole, although the file itself is
// writable (so a write in place would succeed).
TEST_F(SettingsFile, FailedWriteLeavesTheOldFile) {
  const std::string old = "[MIRTE03]\nSpeed=120\n; keep me\n";
  put(old);
  hand_to_child_user();
  fs::permissions(m_path, fs::perms(0644));
  fs::permissions(m_path.parent_path(), fs::perms(0555));
  const int code = run_as_child_user([&] { return outcome(write({60, 2, 1}, kRelativePath)); });
  EXPECT_EQ(code, 0) << "1: the write reported success, 2: wrong message";
  EXPECT_EQ(contents(), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_path.parent_path()), fs::directory_iterator{}), 1);
}

// A write cut short by the file-size limit (which binds root too): the old file stays whole and no
// half-written temporary file is left behind. Runs in a child so the limit ends with it.
TEST_F(SettingsFile, WriteCutShortLeavesTheOldFile) {
  const std::string old = "[MIRTE03]\nSpeed=120\n; keep me\n" + std::string(200, ';') + "\n";
  put(old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    ::_exit(outcome(write({60, 2, 1})));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write reported success, 2: wrong message, 3: no limit";
  EXPECT_EQ(contents(), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_path.parent_path()), fs::directory_iterator{}), 1);
}

// A file its user may write but not read, in a folder it may write: reading gives the defaults and
// the write is refused rather than replacing the file with one holding only our keys.
TEST_F(SettingsFile, UnreadableExistingFileIsNotOverwritten) {
  const std::string old = "[MIRTE03]\nSpeed=120\n; keep me\n";
  put(old);
  hand_to_child_user();
  fs::permissions(m_path, fs::perms(0200));
  fs::permissions(m_path.parent_path(), fs::perms(0755));
  const int code = run_as_child_user([&] {
    if (read(settings::kSaverDefaults, kRelativePath) != settings::kSaverDefaults) return 3;
    return outcome(write({60, 2, 1}, kRelativePath));
  });
  EXPECT_EQ(code, 0)
      << "1: the write reported success, 2: wrong message, 3: the read did not give the defaults";
  fs::permissions(m_path, fs::perms(0600));
  EXPECT_EQ(contents(), old);
}

// Something other than a regular file at the settings path (a FIFO would block a plain open until a
// writer came): reading gives the defaults at once, and a write is refused and leaves it in place.
TEST_F(SettingsFile, NonRegularFileIsNeitherWaitedForNorReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;  // what must still be at the path afterwards
  };
  const fs::path fifo = m_folder / "fifo";
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
      {"symlink to a fifo",
       [&](const fs::path& p) {
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink(fifo, p);
       },
       fs::file_type::fifo},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_path.parent_path());
    fs::remove(fifo);
    fs::create_directories(m_path.parent_path());
    c.make(m_path);
    const int code = run_in_child([&] {
      if (read(settings::kDialogDefaults) != settings::kDialogDefaults) return 3;
      return outcome(write({60, 2, 1}));
    });
    EXPECT_EQ(code, 0) << "1: the write reported success, 2: wrong message, 3: not the defaults, " << kHung
                       << ": hung";
    EXPECT_EQ(fs::status(m_path).type(), c.type);
  }
}

// Files over the size limit (sparse, so the big ones cost no disk) are not read, even in part: the
// defaults, and OK leaves the file untouched.
TEST_F(SettingsFile, FileOverTheSizeLimitIsRefused) {
  using Read = settings::FileAccess::ReadStatus;
  const std::string head = "[MIRTE03]\nSpeed=120\nNumber=3\nBkGround=1\n";
  struct Case {
    std::uintmax_t size;  // the head, then a comment of blanks (then nothing: zero bytes)
    Read status;
    Settings read;
    bool written;
  };
  const Case cases[] = {
      {settings::kMaxFileBytes, Read::ok, {120, 3, 1}, true},
      {settings::kMaxFileBytes + 1, Read::failed, settings::kSaverDefaults, false},
      {std::uintmax_t{4} << 30, Read::failed, settings::kSaverDefaults, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    put(head + ";" + std::string(settings::kMaxFileBytes - head.size() - 2, ' ') + "\n");
    fs::resize_file(m_path, c.size);
    std::string bytes;
    EXPECT_EQ(posix::FileAccess(m_path).read_all(bytes), c.status);
    EXPECT_EQ(bytes.size(), c.status == Read::ok ? c.size : 0);
    EXPECT_EQ(read(settings::kSaverDefaults), c.read);
    const auto error = write({600, 2, 1});
    EXPECT_EQ(outcome(error), c.written ? 1 : 0) << error.value_or("");
    EXPECT_EQ(fs::file_size(m_path), c.size);
    std::string start(head.size(), '\0');
    std::ifstream(m_path, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, c.written ? "[MIRTE03]\nSpeed=600\nNumber=2\nBkGround=1\n" : head);
  }
}

TEST(SettingsLocation, FollowsTheConfigFolderVariables) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> path;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", fs::path("/x/cfg/mirte/MIRTE03.INI")},
      {nullptr, "/home/u", fs::path("/home/u/.config/mirte/MIRTE03.INI")},
      {"", "/home/u", fs::path("/home/u/.config/mirte/MIRTE03.INI")},
      {"relative/cfg", "/home/u", fs::path("/home/u/.config/mirte/MIRTE03.INI")},
      {nullptr, nullptr, std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(posix::settings_file_path(c.xdg, c.home), c.path);
  }
}

TEST(SettingsLocation, NoPathReadsDefaultsAndFailsWrites) {
  posix::FileAccess file(std::nullopt);
  settings::IniFileStore store(file);
  EXPECT_EQ(settings::read_settings(store, settings::kDialogDefaults), settings::kDialogDefaults);
  const std::array<KeyValue, 1> values{{{"Speed", 60}}};
  EXPECT_EQ(store.write_integers(values), settings::write_error_message());
}

}  // namespace
}  // namespace mirte
