// read_hosts_file: rebuilding, seeding and reconciling the group list at start.
#include "commands/hosts/active_group.hpp"
#include "commands/hosts/hosts_file_fixture.hpp"
#include "commands/hosts/startup_load.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;
using Lines = std::vector<std::string>;

class StartupLoad : public HostsFileCommands {};

TEST_F(StartupLoad, FirstStartSeedsTheStoreFromTheHostsFile) {
  struct Case {
    std::string hosts_text;
    std::vector<std::string> names;
    std::vector<Lines> entries;
    std::string last_file;  // the last group's file and its content
    std::string last_file_text;
  };
  const Case cases[] = {
      {"127.0.0.1 a\n# @group Dev\n10.0.0.1 b # note\n# 10.0.0.2 c\n# @end\n",
       {"System", "Dev"},
       {{"127.0.0.1 a on"}, {"10.0.0.1 b on", "10.0.0.2 c off"}},
       "Dev.hosts",
       "10.0.0.1 b # note\n# 10.0.0.2 c"},
      {"# only switched-off lines\n# 10.0.0.9 x\n", {"System"}, {{"10.0.0.9 x off"}}, "System.hosts", "# 10.0.0.9 x"},
      {"# @group a\"*/:<>?\\|b\n10.0.0.3 y\n# @end\n",
       {"a\"*/:<>?\\|b"},
       {{"10.0.0.3 y on"}},
       "a_________b.hosts",
       "10.0.0.3 y"},
  };
  for (const auto& c : cases) {
    TempDir folder;
    TestApp fresh(folder.path());
    write_bytes(fresh.paths().system_hosts_path, c.hosts_text);
    const json groups = json::parse(fresh.reply_text("read_hosts_file"));
    ASSERT_EQ(names(groups), c.names) << c.hosts_text;
    for (std::size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(entry_texts(groups[i]), c.entries[i]);
    EXPECT_EQ(groups[0]["enabled"], true);
    for (std::size_t i = 1; i < groups.size(); ++i) EXPECT_EQ(groups[i]["enabled"], false);

    const json stored = json::parse(read_bytes(fresh.paths().data_dir() / "manifest.json"));
    ASSERT_EQ(stored.size(), c.names.size());
    EXPECT_EQ(stored[0]["id"], groups[0]["id"]);
    EXPECT_EQ(json::parse(read_bytes(fresh.paths().config_file()))["activeGroupId"], groups[0]["id"]);
    EXPECT_EQ(read_bytes(fresh.paths().data_dir() / c.last_file), c.last_file_text) << c.hosts_text;
  }
}

// Debian's own file gives an address several names; the first save must write every one back.
TEST_F(StartupLoad, DebiansDefaultHostsFileKeepsEveryNameThroughSeedWriteAndReread) {
  write_bytes(system_hosts(),
              "127.0.0.1\tlocalhost\n"
              "127.0.1.1\tmyhost.example.org\tmyhost\n"
              "\n"
              "# The following lines are desirable for IPv6 capable hosts\n"
              "::1     localhost ip6-localhost ip6-loopback\n"
              "ff02::1 ip6-allnodes\n"
              "ff02::2 ip6-allrouters\n");
  const Lines entries = {"127.0.0.1 localhost on", "127.0.1.1 myhost.example.org myhost on",
                         "::1 localhost ip6-localhost ip6-loopback on", "ff02::1 ip6-allnodes on",
                         "ff02::2 ip6-allrouters on"};
  EXPECT_EQ(entry_texts(ok("read_hosts_file")[0]), entries);

  ok("write_hosts_file");
  const std::string written = read_bytes(system_hosts());
  EXPECT_EQ(written, std::string(parser::managed_banner) +
                         "\n\n# [System]\n127.0.0.1 localhost\n127.0.1.1 myhost.example.org myhost\n"
                         "::1 localhost ip6-localhost ip6-loopback\nff02::1 ip6-allnodes\nff02::2 ip6-allrouters\n");

  // Read back as an outside edit would be: the file's lines against the group's.
  std::filesystem::remove(data_dir() / "hosts-write.json");
  const std::string manifest_before = manifest_text();
  TestApp restarted(dir.path());
  restarted.state()->config().lock()->active_group_id = app.state()->config().copy().active_group_id;
  EXPECT_EQ(entry_texts(restarted.ok("read_hosts_file")[0]), entries);
  EXPECT_EQ(manifest_text(), manifest_before);  // nothing taken over
}

TEST_F(StartupLoad, WithoutUsableHostsLinesTheStoreHoldsAnEmptySystemGroup) {
  struct Case {
    std::string label;
    std::optional<std::string> hosts_text;  // none: no file
    bool empty_path = false;
  };
  const Case cases[] = {
      {"missing file", std::nullopt},
      {"not UTF-8", "127.0.0.1 a\xff\n"},
      {"no host lines", "# just a comment\n\n"},
      {"empty hosts path", "127.0.0.1 a\n", true},
  };
  for (const auto& c : cases) {
    TempDir folder;
    TestApp fresh(folder.path());
    if (c.hosts_text) write_bytes(fresh.paths().system_hosts_path, *c.hosts_text);
    if (c.empty_path) fresh.state()->config().lock()->hosts_path.clear();
    const json groups = json::parse(fresh.reply_text("read_hosts_file"));
    ASSERT_EQ(names(groups), std::vector<std::string>{"System"}) << c.label;
    EXPECT_TRUE(groups[0]["entries"].empty()) << c.label;
    EXPECT_EQ(groups[0]["enabled"], true) << c.label;
    EXPECT_EQ(json::parse(read_bytes(fresh.paths().config_file()))["activeGroupId"], groups[0]["id"]) << c.label;
    EXPECT_EQ(json::parse(read_bytes(fresh.paths().data_dir() / "manifest.json")).size(), 1u) << c.label;
    EXPECT_EQ(read_bytes(fresh.paths().data_dir() / "System.hosts"), "") << c.label;
  }
}

// The replaced groups' files stay on disk, unloaded: they may hold lines that are no entries.
TEST_F(StartupLoad, AStoreWithoutEntriesIsReplacedByTheHostsFileGroups) {
  store({group("System", {}), group("B", {}, false)});
  write_bytes(data_dir() / "System.hosts", "# kept by hand");
  write_bytes(system_hosts(), "10.1.1.1 seeded\n");
  const json groups = ok("read_hosts_file");
  EXPECT_EQ(names(groups), std::vector<std::string>{"System"});
  EXPECT_EQ(entry_texts(groups[0]), Lines{"10.1.1.1 seeded on"});
  EXPECT_EQ(names(manifest()), std::vector<std::string>{"System"});
  EXPECT_EQ(read_bytes(data_dir() / "System.hosts"), "# kept by hand");
  EXPECT_TRUE(std::filesystem::exists(data_dir() / "B.hosts"));
  EXPECT_EQ(read_bytes(data_dir() / "System~2.hosts"), "10.1.1.1 seeded");
  TestApp again(dir.path());
  EXPECT_EQ(entry_texts(again.ok("read_hosts_file")[0]), Lines{"10.1.1.1 seeded on"});
}

TEST_F(StartupLoad, AnActiveIdOfNoGroupMakesTheFirstGroupActive) {
  const auto a = group("A", {{"10.0.0.1", "a", ""}});
  const auto b = group("B", {{"10.0.0.2", "b", ""}});
  const json groups = load({a, b}, "no-such-group");
  EXPECT_EQ(switches(groups), (std::vector<bool>{true, false}));
  EXPECT_EQ(config_file()["activeGroupId"], a.id);
  EXPECT_EQ(app.state()->config().copy().active_group_id, a.id);
  EXPECT_EQ(switches(manifest()), (std::vector<bool>{true, false}));
}

TEST_F(StartupLoad, TheActiveGroupTakesOverHostLinesChangedOutsideTheProgram) {
  const auto dev = group("Dev", {{"127.0.0.1", "a", ""}, {"10.0.0.2", "c", "", false}});
  const auto other = group("Other", {{"10.9.9.9", "z", ""}});
  const std::string applied = parser::render_hosts({dev});

  {  // the file still holds what the program wrote: nothing is written, only Dev is on
    store({dev, other});
    const std::string manifest_before = manifest_text();
    const json groups = load({dev, other}, dev.id);
    write_bytes(system_hosts(), applied);
    const json again = ok("read_hosts_file");
    for (const json* reply : {&groups, &again}) {
      EXPECT_EQ(switches(*reply), (std::vector<bool>{true, false}));
      EXPECT_EQ(entry_texts((*reply)[0]), (Lines{"127.0.0.1 a on", "10.0.0.2 c off"}));
    }
    EXPECT_EQ(manifest_text(), manifest_before);  // Other stays switched on there
    EXPECT_EQ(read_bytes(data_dir() / "Dev.hosts"), "127.0.0.1 a\n# 10.0.0.2 c");
  }
  {  // a line added by hand
    write_bytes(system_hosts(), applied + "1.1.1.1 x\n");
    const json groups = ok("read_hosts_file");
    EXPECT_EQ(entry_texts(groups[0]), (Lines{"127.0.0.1 a on", "1.1.1.1 x on", "10.0.0.2 c off"}));
    EXPECT_NE(groups[0]["updatedAt"], "1970-01-01T00:00:00Z");
    EXPECT_EQ(entry_texts(groups[1]), Lines{"10.9.9.9 z on"});
    EXPECT_EQ(read_bytes(data_dir() / "Dev.hosts"), "127.0.0.1 a\n1.1.1.1 x\n# 10.0.0.2 c");
    EXPECT_EQ(manifest()[0]["updatedAt"], groups[0]["updatedAt"]);
  }
}

// The hosts file never holds switched-off entries: taking it over keeps those of the
// active group that it does not hold, in their places and still switched off; a line
// the file adds goes after the entry of the file line before it.
TEST_F(StartupLoad, TakingOverTheHostsFileKeepsTheSwitchedOffEntriesItDoesNotHold) {
  const auto dev = group("Dev", {{"10.0.0.1", "on.test", ""},
                                 {"10.0.0.2", "kept-off.test", "why", false},
                                 {"10.0.0.3", "on-by-hand.test", "", false},
                                 {"10.0.0.4", "also-off.test", "", false},
                                 {"10.0.0.5", "commented.test", "", false},
                                 {"10.0.0.6", "other-name.test", "", false}});
  load({dev}, dev.id);
  write_bytes(system_hosts(), parser::render_hosts({dev}) +
                                  "10.0.0.9 outside.test\n"
                                  "10.0.0.3 on-by-hand.test\n"
                                  "# 10.0.0.5 commented.test\n"
                                  "10.0.0.6 renamed.test\n");

  const Lines expected = {"10.0.0.1 on.test on",         "10.0.0.9 outside.test on",   "10.0.0.2 kept-off.test off",
                          "10.0.0.3 on-by-hand.test on", "10.0.0.4 also-off.test off", "10.0.0.5 commented.test off",
                          "10.0.0.6 renamed.test on",    "10.0.0.6 other-name.test off"};
  const json groups = ok("read_hosts_file");
  EXPECT_EQ(entry_texts(groups[0]), expected);
  EXPECT_EQ(groups[0]["entries"][2]["comment"], "why");
  EXPECT_EQ(read_bytes(data_dir() / "Dev.hosts"),
            "10.0.0.1 on.test\n10.0.0.9 outside.test\n# 10.0.0.2 kept-off.test # why\n10.0.0.3 on-by-hand.test\n"
            "# 10.0.0.4 also-off.test\n# 10.0.0.5 commented.test\n10.0.0.6 renamed.test\n# 10.0.0.6 other-name.test");
  TestApp again(dir.path());
  again.state()->config().lock()->active_group_id = dev.id;
  EXPECT_EQ(entry_texts(again.ok("read_hosts_file")[0]), expected);
}

TEST_F(StartupLoad, TheNewActiveIdStaysInMemoryWhenTheConfigurationCannotBeLocked) {
  // The lock file is made beside config.json; a missing folder refuses it.
  commands::hosts::AppState state(storage::AppPaths{dir / "missing", system_hosts()},
                                  model::AppConfig::defaults(system_hosts()));
  const auto recorded = commands::hosts::record_active_group(state, "new-id");
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().display(), "Failed to write hosts file: Write config: No such file or directory (os error 2)");
  EXPECT_EQ(state.config().copy().active_group_id, "new-id");
}

// Edits of the active group that were stored but not yet applied are not an
// outside edit of the hosts file: a restart keeps them, while an edit of the
// file itself is taken in beside them.
TEST_F(StartupLoad, ARestartKeepsEditsOfTheActiveGroupThatWereNotApplied) {
  const auto dev = group("Dev", {{"127.0.0.1", "localhost", ""}});
  load({dev}, dev.id);
  ok("write_hosts_file");
  ok("add_entry", {{"groupId", dev.id}, {"ip", "10.0.0.5"}, {"hostname", "added"}, {"comment", ""}});

  const auto restarted = [&] {
    TestApp again(dir.path());
    again.state()->config().lock()->active_group_id = dev.id;
    return again.ok("read_hosts_file");
  };
  EXPECT_EQ(entry_texts(restarted()[0]), (Lines{"127.0.0.1 localhost on", "10.0.0.5 added on"}));
  EXPECT_EQ(entry_texts(restarted()[0]), (Lines{"127.0.0.1 localhost on", "10.0.0.5 added on"}));

  write_bytes(system_hosts(), read_bytes(system_hosts()) + "1.1.1.1 by-hand\n");
  EXPECT_EQ(entry_texts(restarted()[0]), (Lines{"127.0.0.1 localhost on", "1.1.1.1 by-hand on", "10.0.0.5 added on"}));
}

// Measured against the text this program last wrote: what the file added is taken
// in, what it lost is switched off, and what was stored since stays as the user left it.
TEST_F(StartupLoad, AnOutsideEditIsTakenInWithoutDroppingWhatTheStoreHolds) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}, {"10.0.0.2", "b", ""}, {"10.0.0.3", "c", ""},
                                 {"10.0.0.4", "d", "", false}});
  const std::string b_id = load({dev}, dev.id)[0]["entries"][1]["id"];
  ok("write_hosts_file");
  ok("add_entry", {{"groupId", dev.id}, {"ip", "10.0.0.5"}, {"hostname", "typed"}, {"comment", ""}});
  ok("toggle_entry", {{"groupId", dev.id}, {"entryId", b_id}, {"enabled", false}});
  std::string file = read_bytes(system_hosts());
  file.erase(file.find("10.0.0.1 a\n"), std::string("10.0.0.1 a\n").size());
  file.insert(file.find("10.0.0.3 c"), "# ");  // commented out: switched off, not a second entry
  write_bytes(system_hosts(), file + "1.1.1.1 x\n");

  TestApp restarted(dir.path());
  restarted.state()->config().lock()->active_group_id = dev.id;
  const json groups = restarted.ok("read_hosts_file");
  const Lines merged{"10.0.0.1 a off", "10.0.0.2 b off", "10.0.0.3 c off", "1.1.1.1 x on", "10.0.0.4 d off", "10.0.0.5 typed on"};
  EXPECT_EQ(entry_texts(groups[0]), merged);
  EXPECT_EQ(load_report(groups), std::pair(true, false));  // the store renders x and typed; the file holds b and x
  EXPECT_EQ(read_bytes(data_dir() / "Dev.hosts"),
            "# 10.0.0.1 a\n# 10.0.0.2 b\n# 10.0.0.3 c\n1.1.1.1 x\n# 10.0.0.4 d\n10.0.0.5 typed");

  // Taken in once: the next load finds the file as this one read it.
  EXPECT_EQ(entry_texts(restarted.ok("read_hosts_file")[0]), merged);
  restarted.ok("write_hosts_file");
  const json saved = restarted.ok("read_hosts_file");
  EXPECT_EQ(entry_texts(saved[0]), merged);
  EXPECT_EQ(load_report(saved), std::pair(false, true));
}

// A new hosts path has no text of this program's to measure against: what the new
// file adds is taken in, and what it lacks stays in the group, switched off.
TEST_F(StartupLoad, ANewHostsPathKeepsEveryEntrySwitchingOffWhatItsFileLacks) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}, {"10.0.0.2", "b", ""}, {"10.0.0.3", "c", "", false}});
  load({dev}, dev.id);
  ok("write_hosts_file");
  const std::string other = (dir / "other-hosts").string();
  struct Case {
    std::string label;
    std::string text;
    Lines entries;
  };
  const Case cases[] = {
      {"an empty file", "", {"10.0.0.1 a off", "10.0.0.2 b off", "10.0.0.3 c off"}},
      {"a file of its own", "10.0.0.2 b\n9.9.9.9 y\n", {"10.0.0.1 a off", "10.0.0.2 b on", "9.9.9.9 y on", "10.0.0.3 c off"}},
  };
  for (const auto& c : cases) {
    set_hosts_path(system_hosts());
    ok("read_hosts_file");
    write_bytes(other, c.text);
    set_hosts_path(other);
    const json groups = ok("read_hosts_file");
    EXPECT_EQ(entry_texts(groups[0]), c.entries) << c.label;
    EXPECT_EQ(load_report(groups), std::pair(true, true)) << c.label;  // the group renders the file's lines now
    EXPECT_EQ(read_bytes(other), c.text) << c.label;  // a load never writes the hosts file
  }
  // Back on the first path, its lines are switched on again and the new file's line off.
  set_hosts_path(system_hosts());
  EXPECT_EQ(entry_texts(ok("read_hosts_file")[0]), (Lines{"10.0.0.1 a on", "10.0.0.2 b on", "9.9.9.9 y off", "10.0.0.3 c off"}));
}

// The page shows "Saved" only while the hosts file holds what the list renders.
TEST_F(StartupLoad, TheLoadTellsWhetherTheHostsFileHoldsWhatTheListRenders) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}});
  const json first = load({dev}, dev.id);
  EXPECT_EQ(load_report(first), std::pair(false, false));  // no hosts file yet
  write_bytes(system_hosts(), "# written by hand\n10.0.0.1 a\n");  // the same line in a form of its own
  EXPECT_EQ(load_report(ok("read_hosts_file")), std::pair(false, true));
  ok("write_hosts_file");
  EXPECT_EQ(load_report(ok("read_hosts_file")), std::pair(false, true));
  // A change stored but not written (a save that failed, a quit before saving).
  ok("add_entry", {{"groupId", dev.id}, {"ip", "10.0.0.2"}, {"hostname", "unsaved"}, {"comment", ""}});
  TestApp restarted(dir.path());
  restarted.state()->config().lock()->active_group_id = dev.id;
  const json groups = restarted.ok("read_hosts_file");
  EXPECT_EQ(entry_texts(groups[0]), (Lines{"10.0.0.1 a on", "10.0.0.2 unsaved on"}));
  EXPECT_EQ(load_report(groups), std::pair(false, false));
  restarted.ok("write_hosts_file");
  EXPECT_EQ(load_report(restarted.ok("read_hosts_file")), std::pair(false, true));
}

// The groups seeded from the hosts file are what it held: switching an entry
// off before anything was applied is no reason to take the file over again.
TEST_F(StartupLoad, EditsAfterSeedingSurviveTheNextLoad) {
  write_bytes(system_hosts(), "127.0.0.1 localhost\n10.0.0.1 a.test\n");
  const json seeded = ok("read_hosts_file");
  const std::string group_id = seeded[0]["id"];
  const std::string entry_id = seeded[0]["entries"][1]["id"];
  ok("toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}, {"enabled", false}});

  EXPECT_EQ(entry_texts(ok("read_hosts_file")[0]), (Lines{"127.0.0.1 localhost on", "10.0.0.1 a.test off"}));
  TestApp again(dir.path());
  EXPECT_EQ(entry_texts(again.ok("read_hosts_file")[0]), (Lines{"127.0.0.1 localhost on", "10.0.0.1 a.test off"}));
}

TEST_F(StartupLoad, AFailureLeavesTheListInMemoryAsItWas) {
  struct Case {
    std::string label;
    std::function<void()> spoil;
    std::string error;
  };
  const Case cases[] = {
      {"manifest not JSON", [&] { write_bytes(data_dir() / "manifest.json", "{"); },
       "Failed to parse hosts file: Parse manifest.json: "},
      {"group file not UTF-8", [&] { write_bytes(data_dir() / "Dev.hosts", "10.0.0.1 a\xfe"); },
       "Failed to read hosts file: Read Dev.hosts: stream did not contain valid UTF-8"},
      {"data folder unwritable while seeding",
       [&] {
         std::filesystem::remove_all(data_dir());
         write_bytes(data_dir(), "a file where the folder belongs");
         write_bytes(system_hosts(), "10.0.0.1 a\n");
       },
       // The store change's crash record is the first file the seeding writes.
       "Failed to write hosts file: Write store-change.json: Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(data_dir());
    load({group("Dev", {{"10.0.0.1", "a", ""}})}, "");
    const std::string before = memory();
    c.spoil();
    EXPECT_EQ(error("read_hosts_file").rfind(c.error, 0), 0u) << c.label;
    EXPECT_EQ(memory(), before) << c.label;
  }
}

// A manifest that cannot be read must not be replaced by a list without its
// groups: every command that writes the store refuses with the load's error.
TEST_F(StartupLoad, AManifestThatCannotBeReadStopsEveryStoreWrite) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}});
  load({dev}, dev.id);
  const std::string broken = manifest_text().insert(manifest_text().rfind('}') + 1, ",");
  write_bytes(data_dir() / "manifest.json", broken);
  std::filesystem::create_directories(backups());
  write_bytes(backups() / "hosts_1.bak", "10.9.9.9 restored\n");
  write_bytes(system_hosts(), "10.0.0.1 a\n");

  const std::string load_error = error("read_hosts_file");
  EXPECT_EQ(load_error.rfind("Failed to parse hosts file: Parse manifest.json: ", 0), 0u) << load_error;
  EXPECT_EQ(error("add_group", {{"name", "New"}}), load_error);
  EXPECT_EQ(error("import_from_text", {{"text", "10.0.0.7 x"}, {"groupName", "Imported"}}), load_error);
  EXPECT_EQ(error("restore_backup", {{"backupPath", (backups() / "hosts_1.bak").string()}}), load_error);
  EXPECT_EQ(manifest_text(), broken);
  EXPECT_EQ(read_bytes(system_hosts()), "10.0.0.1 a\n");
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "New.hosts"));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "Imported.hosts"));
}

// Before a load has succeeded, and after one failed, the list in memory is not
// the store's: writing it would drop every group it lacks. Each command that
// writes the store refuses with the load's error, and the store is whole again
// once the bad file is mended.
TEST_F(StartupLoad, WhileTheListIsNotLoadedEveryStoreWriteRefusesWithTheLoadsError) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}});
  const auto other = group("Other", {{"10.0.0.2", "b", ""}}, false);
  const json loaded = load({dev, other}, dev.id);
  const std::string entry_id = loaded[0]["entries"][0]["id"];
  const std::string hosts_text = parser::render_hosts({dev});
  write_bytes(system_hosts(), hosts_text);
  std::filesystem::create_directories(backups());
  write_bytes(backups() / "hosts_1.bak", "10.9.9.9 restored\n");

  const auto try_every_write = [&](TestApp& target, const std::string& expected, const std::string& label) {
    const json entry_args = {{"groupId", dev.id}, {"entryId", entry_id}};
    const std::pair<std::string, json> writes[] = {
        {"add_group", {{"name", "New"}}},
        {"import_from_text", {{"text", "10.0.0.7 x"}, {"groupName", "Imported"}}},
        {"reorder_groups", {{"groupIds", {other.id, dev.id}}}},
        {"rename_group", {{"groupId", dev.id}, {"name", "Renamed"}}},
        {"update_group_from_text", {{"groupId", dev.id}, {"text", "10.0.0.8 y"}}},
        {"activate_group", {{"groupId", other.id}}},
        {"delete_group", {{"groupId", dev.id}}},
        {"add_entry", {{"groupId", dev.id}, {"ip", "10.0.0.9"}, {"hostname", "z"}, {"comment", ""}}},
        {"update_entry", {{"groupId", dev.id}, {"entryId", entry_id}, {"ip", "10.0.0.9"}, {"hostname", "z"}, {"comment", ""}}},
        {"toggle_entry", {{"groupId", dev.id}, {"entryId", entry_id}, {"enabled", false}}},
        {"reorder_entries", {{"groupId", dev.id}, {"entryIds", json::array()}}},
        {"delete_entry", entry_args},
        {"restore_backup", {{"backupPath", (backups() / "hosts_1.bak").string()}}},
        {"write_hosts_file", json::object()},
    };
    for (const auto& [command, args] : writes) EXPECT_EQ(target.reply_text(command, args), "rejected: " + expected) << label << ": " << command;
  };
  const auto store_files = [&] {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(data_dir())) files[item.path().filename()] = read_bytes(item.path());
    return files;
  };
  const auto stored_before = store_files();

  TestApp never_loaded(dir.path());
  try_every_write(never_loaded, "Failed to read hosts file: The group list has not been loaded", "no load yet");

  write_bytes(data_dir() / "Other.hosts", "10.0.0.2 b\xfe");
  const std::string load_error = error("read_hosts_file");
  EXPECT_EQ(load_error, "Failed to read hosts file: Read Other.hosts: stream did not contain valid UTF-8");
  try_every_write(app, load_error, "after a failed load");

  write_bytes(data_dir() / "Other.hosts", "10.0.0.2 b");
  EXPECT_EQ(store_files(), stored_before);
  EXPECT_EQ(read_bytes(system_hosts()), hosts_text);
  const json mended = ok("read_hosts_file");
  EXPECT_EQ(names(mended), (std::vector<std::string>{"Dev", "Other"}));
  EXPECT_EQ(entry_texts(mended[1]), Lines{"10.0.0.2 b on"});
  ok("add_group", {{"name", "New"}});
  EXPECT_EQ(names(manifest()), (std::vector<std::string>{"Dev", "Other", "New"}));
}

TEST_F(StartupLoad, TheLoadAheadRepliesToTheFirstReadAsThatReadWouldHave) {
  write_bytes(system_hosts(), "127.0.0.1 a\n# @group Dev\n10.0.0.1 b\n# @end\n");
  commands::hosts::load_groups_ahead(*app.state());
  const json groups = ok("read_hosts_file");
  EXPECT_EQ(names(groups), (std::vector<std::string>{"System", "Dev"}));
  EXPECT_EQ(entry_texts(groups[1]), Lines{"10.0.0.1 b on"});
  EXPECT_EQ(names(manifest()), names(groups));
  EXPECT_EQ(config_file()["activeGroupId"], groups[0]["id"]);
  EXPECT_EQ(ok("get_groups"), list_of(groups));
}

// A list planted as the load ahead's, beside the store on disk, shows which of the two the first
// read replies.
TEST_F(StartupLoad, TheFirstReadTakesTheListLoadedAheadOnlyWhileItsInputsStand) {
  const auto dev = group("Dev", {{"10.0.0.1", "a", ""}});
  const auto other = group("Other", {{"10.0.0.2", "b", ""}}, false);
  load({dev, other}, dev.id);  // the store as its first start leaves it

  struct Case {
    std::string label;
    std::function<void(TestApp&)> change;
    std::string first_name;  // of the first read's first group
  };
  const Case cases[] = {
      {"nothing changed", [](TestApp&) {}, "Planted"},
      {"a group file rewritten, same length",
       [](TestApp& next) { write_bytes(next.paths().data_dir() / "Dev.hosts", "10.0.0.9 a"); }, "Dev"},
      {"the hosts file edited",
       [](TestApp& next) { write_bytes(next.paths().system_hosts_path, "10.0.0.1 a\n10.0.0.3 c\n"); }, "Dev"},
      {"a file added to the store's folder",
       [](TestApp& next) { write_bytes(next.paths().data_dir() / "Extra.hosts", ""); }, "Dev"},
      {"another active group",
       [&](TestApp& next) { next.state()->config().lock()->active_group_id = other.id; }, "Dev"},
      {"another hosts path",
       [](TestApp& next) { next.state()->config().lock()->hosts_path = next.paths().system_hosts_path + ".other"; },
       "Dev"},
  };
  for (const auto& c : cases) {
    TempDir folder;
    std::filesystem::copy(dir.path(), folder.path(), std::filesystem::copy_options::recursive);
    TestApp next(folder.path());
    auto& state = *next.state();
    ASSERT_TRUE(state.load_ahead().begin());
    state.load_ahead().finish(commands::hosts::LoadAhead::Kept{{group("Planted", {})}, commands::hosts::load_inputs(state)});
    c.change(next);

    EXPECT_EQ(next.ok("read_hosts_file")[0]["name"], c.first_name) << c.label;
    // Only the first read: the next one loads the store again.
    EXPECT_EQ(next.ok("read_hosts_file")[0]["name"], "Dev") << c.label;
  }
}

TEST_F(StartupLoad, ALoadAheadThatFailsLeavesItsFailureToTheFirstRead) {
  load({group("Dev", {{"10.0.0.1", "a", ""}})}, "");
  TestApp next(dir.path());
  write_bytes(data_dir() / "manifest.json", "{");
  commands::hosts::load_groups_ahead(*next.state());
  const std::string failure = next.error("read_hosts_file");
  EXPECT_EQ(failure.rfind("Failed to parse hosts file: Parse manifest.json: ", 0), 0u) << failure;
}

TEST_F(StartupLoad, GetGroupsRepliesTheListInMemory) {
  EXPECT_EQ(ok("get_groups"), json::array());
  const json loaded = load({group("A", {{"10.0.0.1", "a", ""}}), group("B", {})}, "");
  EXPECT_EQ(ok("get_groups"), list_of(loaded));
}

}  // namespace
}  // namespace pelko::testing
