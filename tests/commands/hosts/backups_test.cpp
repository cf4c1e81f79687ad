// Backups of the system hosts file: making, listing, deleting, restoring.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <regex>

#include "commands/hosts/hosts_file_fixture.hpp"
#include "platform/file_faults.hpp"
#include "platform/local_time.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Fixture for the backup commands, built on the hosts-file command fixture. Its helpers make
// backup files, set modification times, and read back folder contents and listed names.
class Backups : public HostsFileCommands {
 protected:
  // Creates the backups folder before writing the file, because the delete and restore commands in
  // these tests must find the file without making the folder themselves.
  void make_backup_file(const std::string& name, std::string_view content = "127.0.0.1 backed-up\n") {
    fs::create_directories(backups());
    write_bytes(backups() / name, content);
  }
  // The array holds the access time and then the modification time, both set to whole seconds.
  // AT_FDCWD with flags 0 resolves relative paths from the working directory and follows symlinks.
  void set_modified(const fs::path& path, std::int64_t unix_seconds) {
    const struct timespec times[2] = {{unix_seconds, 0}, {unix_seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // Every file of a folder with its bytes.
  static std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> all;
    // Reads only the top level. Two maps keyed by file name are equal only when the same names
    // hold the same bytes, which is how the restore test shows that the data folder is unchanged.
    for (const auto& entry : fs::directory_iterator(folder)) all[entry.path().filename()] = read_bytes(entry.path());
    return all;
  }
  static std::vector<std::string> listed_names(const json& list) {
    std::vector<std::string> all;
    // Keeps the reply's order, so tests can check the order, or sort first when the order does not
    // matter.
    for (const auto& b : list) all.push_back(b["name"]);
    return all;
  }
};

TEST_F(Backups, ABackupIsAByteCopyOfTheSystemHostsFileNamedByTheLocalTime) {
  set_hosts_path((dir / "configured").string());  // backups concern the system file only
  write_bytes(system_hosts(), "127.0.0.1 a\n\xff raw bytes");
  // The stamp is taken before and after the command, and the backup's stamp must fall between
  // them. Zero-padded stamps in this format sort as text in time order, so >= and <= compare
  // times.
  const std::string earliest = platform::format_local_now("%Y%m%d_%H%M%S");
  const std::string path = ok("create_backup");
  const std::string latest = platform::format_local_now("%Y%m%d_%H%M%S");

  const std::string name = fs::path(path).filename();
  ASSERT_TRUE(std::regex_match(name, std::regex(R"(hosts_\d{8}_\d{6}\.bak)"))) << name;
  // "hosts_" is 6 characters and the stamp is 15 (8 digits, an underscore, 6 digits), so substr(6,
  // 15) cuts out exactly the stamp.
  const std::string stamp = name.substr(6, 15);
  EXPECT_TRUE(stamp >= earliest && stamp <= latest) << stamp;
  EXPECT_EQ(fs::path(path).parent_path(), backups());
  // The bytes come back unchanged, including a byte that is not valid UTF-8, so creating a backup
  // copies the file rather than parsing it.
  EXPECT_EQ(read_bytes(path), "127.0.0.1 a\n\xff raw bytes");
}

TEST_F(Backups, BackupsWithinOneSecondGetNamesOfTheirOwn) {
  // Uses the same offset of 6 and length of 15, so the second is recovered even when a counter
  // suffix follows it.
  const auto stamp_of = [](const std::string& path) { return fs::path(path).filename().string().substr(6, 15); };
  // Backups of this second and the next minute are there already, so that every new one falls in
  // a second that is taken, however slowly the machine makes them.
  fs::create_directories(backups());
  // Whole Unix seconds. Each of the 60 files gets the name the command would give a backup made in
  // that second.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  for (std::int64_t ahead = 0; ahead < 60; ++ahead) {
    write_bytes(backups() / ("hosts_" + platform::format_local_time(now + ahead, "%Y%m%d_%H%M%S") + ".bak"), "taken\n");
  }
  std::vector<std::string> made;
  for (const char* content : {"first\n", "second\n", "third\n"}) {
    write_bytes(system_hosts(), content);
    made.push_back(ok("create_backup"));
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    const std::string stamp = stamp_of(made[i]);
    // Counts the earlier backups that share this one's second. The first backup in a taken second
    // gets _2 and later ones get _3, _4, and so on. If all three land in one second they are _2,
    // _3, _4. If the third lands one second later, it is _2 again.
    const auto same_second = std::count_if(made.begin(), made.begin() + i, [&](const auto& m) { return stamp_of(m) == stamp; });
    EXPECT_EQ(fs::path(made[i]).filename(), "hosts_" + stamp + "_" + std::to_string(2 + same_second) + ".bak");
    // The pre-made file of that second still holds "taken\n", so a clash adds a suffix and never
    // overwrites.
    EXPECT_EQ(read_bytes(backups() / ("hosts_" + stamp + ".bak")), "taken\n");
  }
  EXPECT_EQ(read_bytes(made[0]), "first\n");
  EXPECT_EQ(read_bytes(made[1]), "second\n");
  EXPECT_EQ(read_bytes(made[2]), "third\n");

  // Newest first, within one second as well.
  const auto listed = listed_names(ok("list_backups"));
  // 60 pre-made files plus the three new backups make 63.
  ASSERT_EQ(listed.size(), 63u);
  // The three new backups head the list, the last one made at the top, ahead of all 60 pre-made
  // files.
  EXPECT_EQ(std::vector(listed.begin(), listed.begin() + 3),
            (std::vector<std::string>{fs::path(made[2]).filename(), fs::path(made[1]).filename(), fs::path(made[0]).filename()}));
  // Delete replies with null, and the list then shrinks by exactly one.
  EXPECT_EQ(ok("delete_backup", {{"backupPath", made[1]}}), nullptr);
  EXPECT_EQ(listed_names(ok("list_backups")).size(), 62u);
}

TEST_F(Backups, AMissingSystemHostsFileFailsTheBackupButTheFolderIsMade) {
  // With no system hosts file, the copy fails with the system's ENOENT text, yet the backups
  // folder is made and left empty.
  EXPECT_EQ(error("create_backup"), "Failed to write hosts file: Backup failed: No such file or directory (os error 2)");
  EXPECT_TRUE(fs::is_directory(backups()));
  EXPECT_TRUE(fs::is_empty(backups()));
}

TEST_F(Backups, AFolderThatCannotBeMadeFailsEveryBackupCommand) {
  // A regular file stands where a parent folder would be, so every path under it fails with
  // ENOTDIR.
  write_bytes(dir / "plain-file", "");
  TestApp blocked(dir / "plain-file" / "app");
  const std::string expected = "rejected: Failed to write hosts file: Create backup dir: Not a directory (os error 20)";
  // Creating and listing both make the backups folder first, so both fail with the same "Create
  // backup dir" message.
  EXPECT_EQ(blocked.reply_text("create_backup"), expected);
  EXPECT_EQ(blocked.reply_text("list_backups"), expected);
  // Deleting and restoring make no folder: they find no backup there.
  const std::string inside = (blocked.paths().backups_dir() / "hosts_1.bak").string();
  EXPECT_EQ(blocked.reply_text("delete_backup", {{"backupPath", inside}}),
            "rejected: Failed to write hosts file: Delete backup failed: Not a directory (os error 20)");
  EXPECT_EQ(blocked.reply_text("restore_backup", {{"backupPath", inside}}),
            "rejected: Failed to write hosts file: Restore failed: Not a directory (os error 20)");
}

TEST_F(Backups, TheListHoldsTheBakFilesThatCanBeRestoredAndDeleted) {
  // Of these names, only hosts_1.bak and hosts_2.bak are expected in the list. Names that are only
  // ".bak", use uppercase, have another final extension or no dot are all left out. "target" is
  // the symlink target below.
  for (const char* name : {"hosts_1.bak", "hosts_2.bak", "notes.BAK", "x.bak.txt", ".bak", "bak", "file.bak.", "target"}) {
    make_backup_file(name, "12345");
  }
  // A folder, a symlink to a regular file, a dangling symlink and a FIFO all end in .bak but are
  // expected to be left out. link.bak shows that even a link to a regular file does not count.
  fs::create_directory(backups() / "folder.bak");
  fs::create_symlink(backups() / "target", backups() / "link.bak");
  fs::create_symlink(backups() / "missing", backups() / "dangling.bak");
  ::mkfifo((backups() / "pipe.bak").c_str(), 0644);

  const json list = ok("list_backups");
  auto listed = listed_names(list);
  std::ranges::sort(listed);
  EXPECT_EQ(listed, (std::vector<std::string>{"hosts_1.bak", "hosts_2.bak"}));
  for (const auto& b : list) {
    // Each path is the folder joined with the name, and size is the byte count: "12345" is 5
    // bytes.
    EXPECT_EQ(b["path"], (backups() / b["name"].get<std::string>()).string());
    EXPECT_EQ(b["size"], 5);
  }
  ok("read_hosts_file");
  // Restore replies with the group array and delete with null, so both accept listed paths exactly
  // as given.
  EXPECT_TRUE(ok("restore_backup", {{"backupPath", list[0]["path"]}}).is_array());
  EXPECT_EQ(ok("delete_backup", {{"backupPath", list[1]["path"]}}), nullptr);
}

TEST_F(Backups, ARestoreThatCannotWriteTheHostsFileNamesIt) {
  make_backup_file("hosts_1.bak");
  write_bytes(system_hosts(), "127.0.0.1 before\n");
  ok("read_hosts_file");
  platform::FileFaults faults;
  // With the space limited to 0, the restore's write fails with ENOSPC. The message names the
  // system hosts path, and the file keeps its earlier bytes.
  faults.limit_space(dir.path(), 0);
  EXPECT_EQ(error("restore_backup", {{"backupPath", (backups() / "hosts_1.bak").string()}}),
            "Failed to write hosts file: Restore failed: " + system_hosts() + ": No space left on device (os error 28)");
  EXPECT_EQ(read_bytes(system_hosts()), "127.0.0.1 before\n");
}

// A name that is not UTF-8 has no text form that names it: listed, it could be neither restored nor deleted.
TEST_F(Backups, ANameThatIsNotUtf8IsNotListed) {
  make_backup_file("hosts_1.bak");
  make_backup_file("hosts_\xff\xfe.bak");
  make_backup_file("hosts_\xc3\xa4.bak");  // "ä" is text like any other
  auto listed = listed_names(ok("list_backups"));
  std::ranges::sort(listed);
  EXPECT_EQ(listed, (std::vector<std::string>{"hosts_1.bak", "hosts_\xc3\xa4.bak"}));
  // The unlisted file stays on disk. Listing only skips it.
  EXPECT_TRUE(fs::exists(backups() / "hosts_\xff\xfe.bak"));
}

TEST_F(Backups, NewestFirstWithEqualTimesInFolderOrder) {
  ::setenv("TZ", "UTC", 1);
  const std::int64_t march_first = 1740839130;  // 2025-03-01 14:25:30 UTC
  // b and c share a time one day (86400 seconds) after a, and d is at 0. So the expected order is
  // b and c, then a, then d.
  const std::pair<const char*, std::int64_t> files[] = {
      {"a.bak", march_first}, {"b.bak", march_first + 86400}, {"c.bak", march_first + 86400}, {"d.bak", 0}};
  for (const auto& [name, when] : files) {
    make_backup_file(name);
    set_modified(backups() / name, when);
  }
  std::vector<std::string> same_second;  // b and c in the order the folder lists them
  // directory_iterator gives the folder's own order, which the listing is expected to keep for b
  // and c, whose times are equal.
  for (const auto& entry : fs::directory_iterator(backups())) {
    const std::string name = entry.path().filename();
    if (name == "b.bak" || name == "c.bak") same_second.push_back(name);
  }

  const json list = ok("list_backups");
  ::unsetenv("TZ");
  EXPECT_EQ(listed_names(list), (std::vector<std::string>{same_second[0], same_second[1], "a.bak", "d.bak"}));
  // The modified field shows local time, here UTC because of the TZ setting above, with a space
  // between date and time.
  EXPECT_EQ(list[2]["modified"], "2025-03-01 14:25:30");
  EXPECT_EQ(list[3]["modified"], "1970-01-01 00:00:00");
}

TEST_F(Backups, AMissingFolderIsMadeAndListsNothing) {
  // Listing makes an absent folder and replies with an empty array rather than an error.
  EXPECT_EQ(ok("list_backups"), json::array());
  EXPECT_TRUE(fs::is_directory(backups()));
}

TEST_F(Backups, DeletingOrRestoringLeavesAMissingFolderMissing) {
  const std::string inside = (backups() / "hosts_1.bak").string();
  EXPECT_EQ(error("delete_backup", {{"backupPath", inside}}),
            "Failed to write hosts file: Delete backup failed: No such file or directory (os error 2)");
  // The doubled slash still names a file in the folder, so the path passes the checks and fails
  // only at the missing file.
  EXPECT_EQ(error("restore_backup", {{"backupPath", backups().string() + "//hosts_1.bak"}}),
            "Failed to write hosts file: Restore failed: No such file or directory (os error 2)");
  for (const std::string& elsewhere : {(dir / "hosts_1.bak").string(), (backups() / "x" / "hosts_1.bak").string()}) {
    // A file beside the folder and one in a subfolder of it are refused as invalid input.
    EXPECT_EQ(error("delete_backup", {{"backupPath", elsewhere}}).rfind("Invalid input: ", 0), 0u) << elsewhere;
  }
  // None of the calls above made the folder.
  EXPECT_FALSE(fs::exists(backups()));
}

TEST_F(Backups, OnlyRegularBakFilesDirectlyInTheFolderAreDeletedOrRestored) {
  load({group("Dev", {{"10.0.0.1", "dev", ""}})}, "");
  write_bytes(system_hosts(), "10.0.0.1 dev\n");
  make_backup_file("hosts_1.bak");
  make_backup_file("hosts_1.txt");
  make_backup_file("upper.BAK");
  fs::create_directory(backups() / "folder.bak");
  write_bytes(dir / "outside.bak", "# not a backup\n9.9.9.9 elsewhere\n");
  fs::create_symlink(dir / "outside.bak", backups() / "link.bak");
  fs::create_directories(dir / "nested" / "backups");
  write_bytes(dir / "nested" / "backups" / "deep.bak", "x");
  ::mkfifo((backups() / "pipe.bak").c_str(), 0644);

  const std::string folder = backups().string();
  // One path for each refusal rule: outside the folder, escaping it by "..", a symlink, a folder,
  // a FIFO, a wrong or uppercase extension, the folder itself with and without a trailing slash, a
  // trailing "/.", a look-alike nested folder, a bare name, an empty path, and an embedded NUL
  // whose prefix is a real backup.
  const std::string refused[] = {
      (dir / "outside.bak").string(),
      folder + "/../outside.bak",
      folder + "/link.bak",
      folder + "/folder.bak",
      folder + "/pipe.bak",
      folder + "/hosts_1.txt",
      folder + "/upper.BAK",
      folder,
      folder + "/",
      folder + "/hosts_1.bak/.",
      (dir / "nested" / "backups" / "deep.bak").string(),
      "hosts_1.bak",
      "",
      folder + "/hosts_1.bak" + std::string(1, '\0') + ".bak",
  };
  // Snapshot of the in-memory groups, so any refused restore that changed them would show.
  const std::string memory_before = memory();
  for (const std::string command : {"delete_backup", "restore_backup"}) {
    for (const auto& path : refused) {
      // rfind with position 0 returns 0 only when the text starts with the prefix.
      EXPECT_EQ(error(command, {{"backupPath", path}}).rfind("Invalid input: ", 0), 0u) << command << " " << path;
    }
  }
  EXPECT_EQ(read_bytes(system_hosts()), "10.0.0.1 dev\n");
  EXPECT_EQ(memory(), memory_before);
  for (const char* left : {"hosts_1.bak", "hosts_1.txt", "upper.BAK", "folder.bak", "link.bak", "pipe.bak"}) {
    // symlink_status counts link.bak as present without following the link.
    EXPECT_TRUE(fs::exists(fs::symlink_status(backups() / left))) << left;
  }
  EXPECT_TRUE(fs::exists(dir / "outside.bak"));
  EXPECT_TRUE(fs::exists(dir / "nested" / "backups" / "deep.bak"));
}

TEST_F(Backups, AnySpellingOfTheFolderIsAccepted) {
  // alias is a symlink to the test directory, so paths through it reach the same folder under
  // another spelling.
  fs::create_directory_symlink(dir.path(), dir / "alias");
  // A doubled slash with ".", the alias, and ".." back into the folder all name the same file, and
  // each is accepted.
  const std::string spellings[] = {
      backups().string() + "//./hosts_1.bak",
      (dir / "alias" / "backups" / "hosts_1.bak").string(),
      (backups() / ".." / "backups" / "hosts_1.bak").string(),
  };
  for (const auto& path : spellings) {
    // Remade each round, because the delete before removed it.
    make_backup_file("hosts_1.bak");
    EXPECT_EQ(ok("delete_backup", {{"backupPath", path}}), nullptr) << path;
    EXPECT_FALSE(fs::exists(backups() / "hosts_1.bak")) << path;
  }
}

TEST_F(Backups, AListedBackupThatIsGoneFailsAsTheSystemSays) {
  make_backup_file("hosts_1.bak");
  const std::string path = ok("list_backups")[0]["path"];
  // After this delete, the listed path is well formed but the file is gone. The next delete and
  // restore pass the checks and report the system's ENOENT.
  EXPECT_EQ(ok("delete_backup", {{"backupPath", path}}), nullptr);
  EXPECT_EQ(error("delete_backup", {{"backupPath", path}}),
            "Failed to write hosts file: Delete backup failed: No such file or directory (os error 2)");
  EXPECT_EQ(error("restore_backup", {{"backupPath", path}}),
            "Failed to write hosts file: Restore failed: No such file or directory (os error 2)");
  // A 5000-character name is over the file system's name limit. It passes the path checks and
  // fails at the system with ENAMETOOLONG.
  const std::string too_long = (backups() / (std::string(5000, 'a') + ".bak")).string();
  EXPECT_EQ(error("delete_backup", {{"backupPath", too_long}}),
            "Failed to write hosts file: Delete backup failed: File name too long (os error 36)");
}

// A switched-off group was in no hosts file and no backup: the restore keeps
// every group, switched off, with its entries and its file.
TEST_F(Backups, RestoringSwitchesOnTheBackupsGroupAndKeepsEveryOtherGroup) {
  const auto system = group("System", {{"10.0.0.1", "dev", ""}});
  const auto work = group("Work", {{"10.0.0.2", "work", ""}, {"10.0.0.3", "off", "", false}}, false);
  const auto ads = group("Ads", {{"0.0.0.0", "ads", ""}}, false);
  load({system, work, ads}, system.id);
  // A configured hosts path holding "untouched" shows that the restore writes only the system
  // file.
  const std::string configured = (dir / "configured").string();
  set_hosts_path(configured);
  write_bytes(configured, "untouched\n");
  write_bytes(system_hosts(), "10.0.0.1 dev\n");
  const std::string system_file = read_bytes(data_dir() / "System.hosts");
  const std::string work_file = read_bytes(data_dir() / "Work.hosts");
  // The backup starts with the managed banner and holds one section with an active entry and a
  // commented-out one.
  make_backup_file("hosts_1.bak", std::string(parser::managed_banner) + "\n\n# [Old]\n1.1.1.1 one\n# 2.2.2.2 two\n");

  const json groups = ok("restore_backup", {{"backupPath", (backups() / "hosts_1.bak").string()}});
  EXPECT_EQ(read_bytes(system_hosts()), read_bytes(backups() / "hosts_1.bak"));
  EXPECT_EQ(read_bytes(configured), "untouched\n");
  // The restored group comes first, named System beside the existing System group, with Work and
  // Ads after it.
  ASSERT_EQ(names(groups), (std::vector<std::string>{"System", "System", "Work", "Ads"}));
  EXPECT_EQ(switches(groups), (std::vector<bool>{true, false, false, false}));
  // The commented-out line comes back as an entry that is switched off.
  EXPECT_EQ(entry_texts(groups[0]), (std::vector<std::string>{"1.1.1.1 one on", "2.2.2.2 two off"}));
  EXPECT_EQ(groups[2]["id"], work.id);
  EXPECT_EQ(entry_texts(groups[2]), (std::vector<std::string>{"10.0.0.2 work on", "10.0.0.3 off off"}));
  EXPECT_EQ(ok("get_groups"), groups);
  EXPECT_EQ(switches(manifest()), (std::vector<bool>{true, false, false, false}));
  // The restored group's name is taken: it gets a file of its own, and every other file stays as it was.
  EXPECT_EQ(read_bytes(data_dir() / "System~2.hosts"), "1.1.1.1 one\n# 2.2.2.2 two");
  EXPECT_EQ(read_bytes(data_dir() / "System.hosts"), system_file);
  EXPECT_EQ(read_bytes(data_dir() / "Work.hosts"), work_file);
  // Ads keeps its single entry with no trailing newline.
  EXPECT_EQ(read_bytes(data_dir() / "Ads.hosts"), "0.0.0.0 ads");
  // The stored groups keep their ids: the active one would be switched on again at the next start.
  EXPECT_EQ(config_file()["activeGroupId"], groups[0]["id"]);
  // The restore runs exactly one DNS flush.
  EXPECT_EQ(dns.runs(), std::vector<std::string>{"flush-caches"});

  // A fresh app on the same directory loads the same names, switches and entries, so the restore
  // was stored and not only held in memory.
  TestApp restarted(dir.path());
  const json again = restarted.ok("read_hosts_file");
  EXPECT_EQ(names(again), names(groups));
  EXPECT_EQ(switches(again), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(entry_texts(again[2]), entry_texts(groups[2]));
}

// Checked before anything is written: a backup that cannot be loaded would
// leave a hosts file that no later save, activation or start could read.
TEST_F(Backups, ABackupThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
  const auto dev = group("Dev", {{"10.0.0.1", "dev", ""}});
  const std::string entry_id = load({dev}, dev.id)[0]["entries"][0]["id"];
  ok("write_hosts_file");
  // The hosts file, the in-memory groups, the data folder and the DNS runs are all captured so
  // each can be checked unchanged after the refusal.
  const std::string hosts_before = read_bytes(system_hosts());
  const std::string memory_before = memory();
  const auto data_before = folder_bytes(data_dir());
  const auto flushes_before = dns.runs();
  make_backup_file("hosts_1.bak", "127.0.0.1 a\n\xff\xfe binary\n");
  const std::string backup = (backups() / "hosts_1.bak").string();

  // The message begins "Failed to read", not "Failed to write", and names the backup path.
  EXPECT_EQ(error("restore_backup", {{"backupPath", backup}}),
            "Failed to read hosts file: " + backup + ": stream did not contain valid UTF-8");
  EXPECT_EQ(read_bytes(system_hosts()), hosts_before);
  EXPECT_EQ(memory(), memory_before);
  EXPECT_EQ(folder_bytes(data_dir()), data_before);
  EXPECT_EQ(dns.runs(), flushes_before);

  // After the refusal, toggling an entry and writing still change the hosts file, and a restart
  // loads the entry as off.
  ok("toggle_entry", {{"groupId", dev.id}, {"entryId", entry_id}, {"enabled", false}});
  ok("write_hosts_file");
  EXPECT_NE(read_bytes(system_hosts()), hosts_before);
  TestApp restarted(dir.path());
  EXPECT_EQ(entry_texts(restarted.ok("read_hosts_file")[0]), std::vector<std::string>{"10.0.0.1 dev off"});
}

// As an empty store does, an empty backup gives one empty group to switch on.
TEST_F(Backups, RestoringAnEmptyBackupSwitchesOnAnEmptyGroup) {
  const auto dev = group("Dev", {{"10.0.0.1", "dev", ""}});
  load({dev}, "");
  make_backup_file("hosts_1.bak", "");
  const json groups = ok("restore_backup", {{"backupPath", (backups() / "hosts_1.bak").string()}});
  // The empty backup gives a System group with no entries, placed ahead of Dev and the only group
  // switched on.
  EXPECT_EQ(names(groups), (std::vector<std::string>{"System", "Dev"}));
  EXPECT_EQ(switches(groups), (std::vector<bool>{true, false}));
  EXPECT_TRUE(groups[0]["entries"].empty());
  EXPECT_EQ(names(manifest()), names(groups));
  // Its group file exists and is empty.
  EXPECT_EQ(read_bytes(data_dir() / "System.hosts"), "");
  EXPECT_EQ(ok("get_groups"), groups);
}

TEST_F(Backups, ArgumentsThatCannotBeBoundRunNothing) {
  make_backup_file("hosts_1.bak");
  struct Case {
    std::string command;
    json args;
    std::string key;
  };
  // Each case gives a command its key missing, of the wrong JSON type (null, number, array, bool),
  // or under another name.
  const Case cases[] = {
      {"delete_backup", json::object(), "backupPath"},
      {"delete_backup", {{"backupPath", nullptr}}, "backupPath"},
      {"restore_backup", {{"backupPath", 5}}, "backupPath"},
      {"restore_backup", {{"path", (backups() / "hosts_1.bak").string()}}, "backupPath"},
      {"activate_group", json::object(), "groupId"},
      {"activate_group", {{"groupId", json::array()}}, "groupId"},
      {"delete_group", {{"groupId", false}}, "groupId"},
  };
  for (const auto& c : cases) {
    const std::string text = error(c.command, c.args);
    EXPECT_EQ(text.rfind("invalid args `" + c.key + "` for command `" + c.command + "`: ", 0), 0u) << text;
    // The full text is checked only when the key is absent. For a wrong type, only the prefix is
    // fixed here.
    if (!c.args.contains(c.key)) {
      EXPECT_EQ(text, "invalid args `" + c.key + "` for command `" + c.command + "`: command " + c.command +
                          " missing required key " + c.key);
    }
  }
  // The backup is still there and no system hosts file appeared, so none of the commands ran.
  EXPECT_TRUE(fs::exists(backups() / "hosts_1.bak"));
  EXPECT_FALSE(fs::exists(system_hosts()));
}

}  // namespace
}  // namespace pelko::testing
