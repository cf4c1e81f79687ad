// write_hosts_file: the switched-on groups to the configured hosts file.
#include "commands/hosts/hosts_file_fixture.hpp"

#include <cerrno>
#include <regex>

#include "commands/hosts/outside_edit_backup.hpp"
#include "platform/file_faults.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

class HostsApply : public HostsFileCommands {
 protected:
  // The empty active id names no group, so the load makes A the active group and switches B off.
  // Only A's switched-on entry is then rendered.
  void SetUp() override {
    set_hosts_path(configured);
    load({group("A", {{"10.0.0.1", "a", "note"}, {"10.0.0.2", "off", "", false}}), group("B", {{"10.0.0.3", "b", ""}})},
         "");
  }
  // A path in the temporary folder, apart from the system hosts path, so the test can show that
  // the system file is never written.
  std::string configured = (dir / "configured-hosts").string();
};

TEST_F(HostsApply, WritesTheConfiguredFileAndFlushesOnlyAfterAChange) {
  struct Case {
    std::string label;
    bool file_already_applied;
    bool flush_on_save;
    std::size_t flushes;
  };
  const Case cases[] = {
      {"changed, flush on", false, true, 1},
      {"changed, flush off", false, false, 0},
      {"unchanged, flush on", true, true, 0},
  };
  std::size_t flushes_so_far = 0;
  for (const auto& c : cases) {
    const std::string expected = parser::render_hosts(app.state()->groups().copy());
    // With the rendered text already in the file, the save has nothing to change, so it makes no
    // .bak and runs no flush.
    write_bytes(configured, c.file_already_applied ? expected : "old text\n");
    // Removing both the .bak and the write record lets each case start as a first save of a file
    // that nobody knew before.
    std::filesystem::remove(configured + ".bak");
    // The file as at a first start, known to nobody: not an edit to keep.
    std::filesystem::remove(data_dir() / "hosts-write.json");
    set_flush_on_save(c.flush_on_save);
    EXPECT_EQ(ok("write_hosts_file"), nullptr) << c.label;
    EXPECT_EQ(read_bytes(configured), expected) << c.label;
    EXPECT_EQ(std::filesystem::exists(configured + ".bak"), !c.file_already_applied) << c.label;
    flushes_so_far += c.flushes;
    EXPECT_EQ(dns.runs().size(), flushes_so_far) << c.label;  // the flush is waited for
  }
  // The last write holds only A's switched-on entry with its comment. A's switched-off entry and
  // all of B are absent.
  EXPECT_EQ(read_bytes(configured), std::string(parser::managed_banner) + "\n\n# [A]\n10.0.0.1 a # note\n");
  EXPECT_FALSE(std::filesystem::exists(system_hosts()));
}

TEST_F(HostsApply, WithNoGroupSwitchedOnOnlyTheBannerIsWritten) {
  for (auto& g : *app.state()->groups().lock()) g.enabled = false;
  ok("write_hosts_file");
  EXPECT_EQ(read_bytes(configured), std::string(parser::managed_banner) + "\n");
}

TEST_F(HostsApply, FailuresLeaveMemoryAndStoreAlone) {
  const std::string memory_before = memory();
  const std::string manifest_before = manifest_text();
  // With an empty path, the error shows nothing between the two colons.
  set_hosts_path("");
  EXPECT_EQ(error("write_hosts_file"), "Failed to write hosts file: : No such file or directory (os error 2)");
  std::filesystem::create_directory(configured + "-folder");
  // A folder in place of the file fails at the read, before anything is written.
  set_hosts_path(configured + "-folder");
  EXPECT_EQ(error("write_hosts_file"),
            "Failed to read hosts file: " + configured + "-folder: Is a directory (os error 21)");
  EXPECT_EQ(memory(), memory_before);
  EXPECT_EQ(manifest_text(), manifest_before);
}

// Someone else's text is kept before the save replaces it; the reply names the backup.
TEST_F(HostsApply, AFileChangedOutsideIsKeptAsABackupBeforeTheSave) {
  // The first save records what this program left in the file, so the hand edit that follows
  // counts as an outside change.
  EXPECT_EQ(ok("write_hosts_file"), nullptr);
  const std::string rendered = read_bytes(configured);
  const std::string edited = rendered + "10.9.9.9 by-hand\n";
  write_bytes(configured, edited);

  const json saved = ok("write_hosts_file");
  const std::string name = saved.at("outsideEditBackup");
  // The backup name carries an eight-digit date and a six-digit time, and may have a numeric
  // suffix.
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(hosts_\d{8}_\d{6}(_\d+)?\.bak)"))) << name;
  EXPECT_EQ(read_bytes(backups() / name), edited);
  EXPECT_EQ(read_bytes(configured), rendered);
  EXPECT_EQ(ok("list_backups")[0]["name"], name);

  // Written by this program since, the file is its own again: the next changed save keeps nothing.
  ok("toggle_entry", {{"groupId", ok("get_groups")[0]["id"]},
                      {"entryId", ok("get_groups")[0]["entries"][0]["id"]},
                      {"enabled", false}});
  // The toggle changes the rendered text, but the file still matches the last write, so the
  // backups folder still holds only the first backup.
  EXPECT_EQ(ok("write_hosts_file"), nullptr);
  EXPECT_NE(read_bytes(configured), rendered);
  EXPECT_EQ(ok("list_backups").size(), 1u);
}

TEST_F(HostsApply, AnOutsideEditThatCannotBeKeptStopsTheSave) {
  ok("write_hosts_file");
  write_bytes(configured, "by hand\n");
  // A plain file where the backups folder goes makes keeping the edit fail. The save then stops
  // before touching the hosts file or making a .bak.
  write_bytes(backups(), "a file where the backups folder goes");
  EXPECT_EQ(error("write_hosts_file"),
            "Failed to write hosts file: Keeping the outside edit as a backup: Backup failed: Not a directory (os error 20)");
  EXPECT_EQ(read_bytes(configured), "by hand\n");
  EXPECT_FALSE(std::filesystem::exists(configured + ".bak"));
}

TEST_F(HostsApply, ARefusedWriteNamesItsFileAndTheRightsItNeeds) {
  write_bytes(configured, "old text\n");
  platform::FileFaults faults;
  // The refused rename onto the .bak stops the write. The error adds the rights hint to the path
  // and the OS error.
  faults.refuse_rename_onto(configured + ".bak", EACCES);
  EXPECT_EQ(error("write_hosts_file"), "Failed to write hosts file: Backup failed: " + configured +
                                           ".bak: Permission denied (os error 13); administrator rights are needed");
  EXPECT_EQ(read_bytes(configured), "old text\n");
}

TEST_F(HostsApply, AHostsPathHoldingANulIsRefusedWhereItIsUsed) {
  // The system would read the path only up to the NUL and write the file in front of it.
  const std::string target = (dir / "target").string();
  write_bytes(target, "old text\n");
  json config = ok("get_config");
  // The explicit length of 6 keeps the NUL and the bytes after it; a bare literal would end at the
  // NUL.
  config["hostsPath"] = target + std::string("\0/../x", 6);
  EXPECT_EQ(ok("save_config", {{"config", config}}), nullptr);

  EXPECT_EQ(error("write_hosts_file"), "Failed to write hosts file: " + config["hostsPath"].get<std::string>() +
                                           ": path holds a NUL byte");
  // After the refusal, the group's text still holds its entry, with the switched-off one commented
  // out.
  const json groups = ok("read_hosts_file");
  EXPECT_EQ(ok("get_group_text", {{"groupId", groups[0]["id"]}}), "10.0.0.1 a # note\n# 10.0.0.2 off");
  EXPECT_EQ(read_bytes(target), "old text\n");
  EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
}

// What this program last knew of the file decides; without knowledge nothing counts as changed.
TEST(ChangedOutside, OnlyBytesThisProgramNeitherLeftNorFoundCount) {
  using storage::content_digest;
  const std::string path = "/etc/hosts";
  const storage::HostsWriteRecord settled{.path = path, .digest = content_digest("mine")};
  // A pending record knows three contents: the last settled one, and the from and to of the
  // unfinished write.
  const storage::HostsWriteRecord pending{
      .path = path, .digest = content_digest("old"), .pending = true, .from = content_digest("from"), .to = content_digest("to")};
  struct Case {
    std::string label;
    std::optional<storage::HostsWriteRecord> record;
    std::string bytes;
    bool changed;
  };
  const Case cases[] = {
      {"no record", std::nullopt, "anything", false},
      {"a record of another path", storage::HostsWriteRecord{.path = "/other", .digest = content_digest("x")}, "y", false},
      {"as last left", settled, "mine", false},
      {"edited since", settled, "mine\n1.1.1.1 x", true},
      {"a pending write's start", pending, "from", false},
      {"a pending write's text", pending, "to", false},
      {"as before a pending write", pending, "old", false},
      {"neither", pending, "edited", true},
  };
  // A change counts only under a record for this path whose known digests all differ from the
  // bytes.
  for (const auto& c : cases) EXPECT_EQ(commands::hosts::changed_outside(c.record, path, c.bytes), c.changed) << c.label;
}

}  // namespace
}  // namespace pelko::testing
