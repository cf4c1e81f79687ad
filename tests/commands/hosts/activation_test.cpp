// activate_group and delete_group: which group is switched on, and what is written.
#include "commands/hosts/hosts_file_fixture.hpp"
#include "platform/file_faults.hpp"
#include "storage/config_file.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

// The fixture has group A, switched on and active, and group B, switched off with one disabled
// entry. The hosts file starts as A's rendering, and DNS flushing stays off unless a test turns it
// on.
class Activation : public HostsFileCommands {
 protected:
  void SetUp() override {
    set_flush_on_save(false);
    load({a, b}, a.id);
    // Writing A's text makes the file agree with the store, so the first activation sees no
    // outside edit.
    write_bytes(system_hosts(), parser::render_hosts({a}));
  }

  model::HostGroup a = group("A", {{"10.0.0.1", "a", ""}});
  model::HostGroup b = group("B", {{"10.0.0.2", "b", ""}, {"10.0.0.3", "off", "", false}}, false);
};

TEST_F(Activation, TheHostsFileIsAppliedBeforeTheReply) {
  const std::string before = read_bytes(system_hosts());
  const json groups = ok("activate_group", {{"groupId", b.id}});
  // Activation switches every other group off, so only B stays on.
  EXPECT_EQ(switches(groups), (std::vector<bool>{false, true}));
  // Only the group switched on gets a new updatedAt; A keeps the epoch value even though it was
  // switched off.
  EXPECT_EQ(groups[0]["updatedAt"], "1970-01-01T00:00:00Z");
  EXPECT_NE(groups[1]["updatedAt"], "1970-01-01T00:00:00Z");

  auto switched = app.state()->groups().copy();
  EXPECT_EQ(read_bytes(system_hosts()), parser::render_hosts(switched));
  // The .bak copy holds the file as it was before the write.
  EXPECT_EQ(read_bytes(system_hosts() + ".bak"), before);
  EXPECT_EQ(switches(manifest()), (std::vector<bool>{false, true}));
  EXPECT_EQ(manifest()[1]["updatedAt"], groups[1]["updatedAt"]);
  EXPECT_EQ(config_file()["activeGroupId"], b.id);
}

TEST_F(Activation, ReactivatingTheActiveGroupRewritesTheStoreButNotTheHostsFile) {
  // With both store files removed, they can only reappear if the command rewrites them.
  std::filesystem::remove(data_dir() / "manifest.json");
  std::filesystem::remove(app.paths().config_file());
  const json groups = ok("activate_group", {{"groupId", a.id}});
  EXPECT_EQ(switches(groups), (std::vector<bool>{true, false}));
  EXPECT_EQ(names(manifest()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(config_file()["activeGroupId"], a.id);
  // No .bak appears because the file's text does not change.
  EXPECT_FALSE(std::filesystem::exists(system_hosts() + ".bak"));
}

TEST_F(Activation, AFailedApplyPutsTheSwitchesBackAndWritesNothing) {
  struct Case {
    std::string label;
    std::string hosts_path;
    std::string error;
  };
  const std::string broken = (dir / "broken-hosts").string();
  // The byte 0xff never occurs in UTF-8, so reading this file fails.
  write_bytes(broken, "10.0.0.1 a\xff\n");
  const Case cases[] = {
      {"file not UTF-8", broken, "Failed to read hosts file: " + broken + ": stream did not contain valid UTF-8"},
      {"empty path", "", "Failed to write hosts file: : No such file or directory (os error 2)"},
  };
  // Each case points the hosts path at something unusable. Memory, the manifest and the
  // configuration must then stay exactly as they were, with A still active.
  for (const auto& c : cases) {
    set_hosts_path(c.hosts_path);
    const std::string memory_before = memory();
    const std::string manifest_before = manifest_text();
    const std::string config_before = config_text();
    EXPECT_EQ(error("activate_group", {{"groupId", b.id}}), c.error) << c.label;
    EXPECT_EQ(memory(), memory_before) << c.label;
    EXPECT_EQ(manifest_text(), manifest_before) << c.label;
    EXPECT_EQ(config_text(), config_before) << c.label;
    EXPECT_EQ(app.state()->config().copy().active_group_id, a.id) << c.label;
  }
  // The unreadable file itself is left untouched.
  EXPECT_EQ(read_bytes(broken), "10.0.0.1 a\xff\n");
}

// A store write that fails after the hosts file was applied: the file, the
// rolling copy, the store and memory are put back, so that the next start-up
// load finds the old group active and the file as it was.
TEST_F(Activation, AFailedStoreWritePutsTheHostsFileAndTheStoreBack) {
  struct Case {
    std::string label;
    std::filesystem::path blocked;
    std::string error;
  };
  const Case cases[] = {
      {"manifest", data_dir() / "manifest.json",
       "Failed to read hosts file: Read manifest.json: Is a directory (os error 21)"},
      {"configuration", app.paths().config_file(), "Failed to write hosts file: Write config: Is a directory (os error 21)"},
  };
  // A recognisable .bak text shows whether the rolling copy is restored.
  write_bytes(system_hosts() + ".bak", "an older copy");
  for (const auto& c : cases) {
    const std::string hosts_before = read_bytes(system_hosts());
    const std::string memory_before = memory();
    const std::string manifest_before = manifest_text();
    const std::string config_before = config_text();
    std::filesystem::remove(c.blocked);
    // Replacing the file with a non-empty directory makes that store write fail, as the expected
    // "Is a directory" errors show.
    std::filesystem::create_directories(c.blocked / "inside");

    EXPECT_EQ(error("activate_group", {{"groupId", b.id}}), c.error) << c.label;
    EXPECT_EQ(read_bytes(system_hosts()), hosts_before) << c.label;
    EXPECT_EQ(read_bytes(system_hosts() + ".bak"), "an older copy") << c.label;
    EXPECT_EQ(memory(), memory_before) << c.label;
    EXPECT_EQ(app.state()->config().copy().active_group_id, a.id) << c.label;

    std::filesystem::remove_all(c.blocked);
    // Restoring the blocked file from its earlier text lets the reload show what the next start-up
    // would find: A active with its own entry, and the hosts file unchanged.
    write_bytes(c.blocked, c.label == "manifest" ? manifest_before : config_before);
    EXPECT_EQ(manifest_text(), manifest_before) << c.label;
    const json reloaded = ok("read_hosts_file");
    EXPECT_EQ(switches(reloaded), (std::vector<bool>{true, false})) << c.label;
    EXPECT_EQ(entry_texts(reloaded[0]), std::vector<std::string>{"10.0.0.1 a on"}) << c.label;
    EXPECT_EQ(read_bytes(system_hosts()), hosts_before) << c.label;
  }
}

// The hosts file then holds the activation while the store does not: the user must be told.
TEST_F(Activation, APutBackThatFailsTooIsInTheError) {
  // This is B as the activation switches it on, so b_text is exactly what the activation writes.
  model::HostGroup b_on = model::copy_groups({b})[0];
  b_on.enabled = true;
  const std::string b_text = parser::render_hosts({b_on});
  std::filesystem::remove(data_dir() / "manifest.json");
  // Blocking the manifest makes the store write fail after the hosts file has been applied.
  std::filesystem::create_directories(data_dir() / "manifest.json" / "inside");
  // As the put-back begins (its text is kept in the data folder), the hosts file's folder fills up.
  platform::FileFaults faults;
  faults.while_writing_in(data_dir(), [&](const std::filesystem::path&) {
    // Space is cut only once the hosts file holds B's text, so the activation's own write succeeds
    // and only the put-back fails.
    if (read_bytes(system_hosts()) == b_text) faults.limit_space(dir.path(), 0);
  });
  // The error joins the store failure and the put-back failure in one message.
  EXPECT_EQ(error("activate_group", {{"groupId", b.id}}),
            "Failed to read hosts file: Read manifest.json: Is a directory (os error 21); putting the hosts file back "
            "failed too: " + system_hosts() + ": No space left on device (os error 28)");
  // The file keeps B's text even though the store does not record the activation.
  EXPECT_EQ(read_bytes(system_hosts()), b_text);
}

// The reply's switched-on group names the backup; the other groups' forms stay as they are.
TEST_F(Activation, AFileChangedOutsideIsKeptAsABackupFirst) {
  // The first activation finds the file as the fixture wrote it, so its reply names no backup.
  EXPECT_FALSE(ok("activate_group", {{"groupId", b.id}})[1].contains("outsideEditBackup"));
  const std::string edited = read_bytes(system_hosts()) + "10.9.9.9 by-hand\n";
  write_bytes(system_hosts(), edited);
  // A is activated after an outside edit, and the edited text is saved as the only backup.
  const json groups = ok("activate_group", {{"groupId", a.id}});
  const json listed = ok("list_backups");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(read_bytes(listed[0]["path"].get<std::string>()), edited);
  EXPECT_EQ(groups[0]["outsideEditBackup"], listed[0]["name"]);
  EXPECT_FALSE(groups[1].contains("outsideEditBackup"));
  json without = groups[0];
  without.erase("outsideEditBackup");
  // Apart from the backup name, A's reply equals its stored form, so the name appears only in the
  // reply.
  EXPECT_EQ(without, ok("get_groups")[0]);
  // The file is then rewritten from A alone, without the outside edit merged in.
  EXPECT_EQ(read_bytes(system_hosts()), parser::render_hosts({a}));
}

TEST_F(Activation, AChangedFileIsFollowedByADnsFlushInTheBackground) {
  set_flush_on_save(true);
  ok("activate_group", {{"groupId", b.id}});
  EXPECT_EQ(dns.wait_for_runs(1), std::vector<std::string>{"flush-caches"});
}

TEST_F(Activation, UnknownIdsChangeNothing) {
  const std::string memory_before = memory();
  const std::string manifest_before = manifest_text();
  const std::string hosts_before = read_bytes(system_hosts());
  // Both commands must give the same error for every id, and after all six attempts nothing may
  // have changed.
  for (const std::string command : {"activate_group", "delete_group"}) {
    // Exact comparison: a differently cased or padded id names no group.
    for (const std::string& id : {std::string("missing"), a.id + " ", std::string(a.id.size(), 'A')}) {
      EXPECT_EQ(error(command, {{"groupId", id}}), "Group not found: " + id) << command;
    }
  }
  EXPECT_EQ(memory(), memory_before);
  EXPECT_EQ(manifest_text(), manifest_before);
  EXPECT_EQ(read_bytes(system_hosts()), hosts_before);
}

TEST_F(Activation, DeletingAGroup) {
  struct Case {
    std::string label;
    std::vector<std::string> deleted;  // names, in order
    std::vector<std::string> left;
    std::vector<bool> switches;
    std::string active;  // name of the active group afterwards; empty: none
  };
  // Deleting the active A switches the remaining B on and makes it active. Deleting both groups
  // leaves an empty activeGroupId.
  const Case cases[] = {
      {"switched off", {"B"}, {"A"}, {true}, "A"},
      {"switched on, others remain", {"A"}, {"B"}, {true}, "B"},
      {"the only group, switched on", {"B", "A"}, {}, {}, ""},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh store with A active and writes the configuration, so
    // config_text has a file to compare.
    load({a, b}, a.id);
    ASSERT_TRUE(storage::write_config(app.paths(), app.state()->config().copy()));
    const auto id_of = [&](const std::string& name) { return name == "A" ? a.id : b.id; };
    json groups;
    for (const auto& name : c.deleted) {
      const std::string config_before = config_text();
      groups = ok("delete_group", {{"groupId", id_of(name)}});
      // Deleting a group removes its .hosts file from the data folder.
      EXPECT_FALSE(std::filesystem::exists(data_dir() / (name + ".hosts"))) << c.label;
      if (name == "B") {
        // Deleting the switched-off B leaves the configuration file byte for byte unchanged.
        EXPECT_EQ(config_text(), config_before) << c.label << ": config untouched";
      }
    }
    EXPECT_EQ(names(groups), c.left) << c.label;
    EXPECT_EQ(switches(groups), c.switches) << c.label;
    EXPECT_EQ(names(manifest()), c.left) << c.label;
    EXPECT_EQ(config_file()["activeGroupId"], c.active.empty() ? "" : id_of(c.active)) << c.label;
    // Each remaining group keeps its .hosts file.
    for (const auto& name : c.left) EXPECT_TRUE(std::filesystem::exists(data_dir() / (name + ".hosts"))) << c.label;
  }
}

}  // namespace
}  // namespace pelko::testing
