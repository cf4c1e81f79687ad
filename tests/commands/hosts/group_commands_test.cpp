/*
 * Tests for the group commands: add, rename, reorder, import, export, the text view and replacing
 * a group's entries from text. Each test checks the reply together with the manifest, the groups
 * in memory and the group files in the data folder, reached through fixture helpers. A group's
 * file name comes from its name, with characters such as / and : replaced by _. Several tests
 * check that a group whose file name would clash with another group's does not take that file.
 */
#include <algorithm>

#include "commands/hosts/group_entry_fixture.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

// Collects the name field of each item in list order, for comparing group order.
std::vector<std::string> names_of(const json& list) {
  std::vector<std::string> names;
  for (const auto& item : list) names.push_back(item["name"]);
  return names;
}

TEST_F(GroupEntryCommands, AddGroupAcceptsEmptyAndRepeatedNamesAsSwitchedOffEmptyGroups) {
  import("1.1.1.1 a", "Dev");
  // An empty name and a name already taken are both accepted.
  const json empty = ok("add_group", {{"name", ""}});
  const json repeated = ok("add_group", {{"name", "Dev"}});
  for (const json& group : {empty, repeated}) {
    EXPECT_FALSE(group["enabled"]);
    EXPECT_EQ(group["entries"], json::array());
    EXPECT_EQ(group["createdAt"], group["updatedAt"]);
  }
  EXPECT_EQ(names_of(manifest()), (std::vector<std::string>{"Dev", "", "Dev"}));
  // The empty name gives the file ".hosts".
  EXPECT_EQ(read_bytes(data_dir() / ".hosts"), "");
  // The second Dev has a file of its own: the first keeps its entry.
  const auto stored = stored_groups();
  // Three groups are stored: the imported Dev, the empty-named one and the second Dev, which has
  // no entries.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].entries.size(), 1u);
  EXPECT_TRUE(stored[2].entries.empty());
  EXPECT_EQ(read_bytes(data_dir() / "Dev.hosts"), "1.1.1.1 a");
}

TEST_F(GroupEntryCommands, RenameMovesTheGroupFileAndStampsTheGroup) {
  const json group = import("1.1.1.1 a\n# 2.2.2.2 b # off", "Old");
  age_group(group["id"]);
  const json renamed = ok("rename_group", {{"groupId", group["id"]}, {"name", "New/Name"}});
  EXPECT_EQ(renamed["name"], "New/Name");
  EXPECT_EQ(renamed["entries"], group["entries"]);
  EXPECT_NE(renamed["updatedAt"], epoch);
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "Old.hosts"));
  // The / in the name becomes _ in the file name, and the old file is removed.
  EXPECT_EQ(read_bytes(data_dir() / "New_Name.hosts"), "1.1.1.1 a\n# 2.2.2.2 b # off");
  EXPECT_EQ(manifest()[0]["name"], "New/Name");
  EXPECT_EQ(manifest()[0]["updatedAt"], renamed["updatedAt"]);
}

TEST_F(GroupEntryCommands, RenameToTheCurrentNameStillStampsAndKeepsTheFile) {
  const json group = import("1.1.1.1 a", "Same");
  age_group(group["id"]);
  const json renamed = ok("rename_group", {{"groupId", group["id"]}, {"name", "Same"}});
  EXPECT_NE(renamed["updatedAt"], epoch);
  EXPECT_EQ(manifest()[0]["updatedAt"], renamed["updatedAt"]);
  EXPECT_EQ(read_bytes(data_dir() / "Same.hosts"), "1.1.1.1 a");
}

TEST_F(GroupEntryCommands, RenameOntoAnotherGroupsFileNameLeavesThatFileAlone) {
  import("1.1.1.1 keep", "a:b");
  const json other = import("2.2.2.2 moved", "Other");
  // "a:b" already maps to a_b.hosts. The group renamed to "a_b" must therefore be stored
  // elsewhere, while that file keeps "keep".
  ok("rename_group", {{"groupId", other["id"]}, {"name", "a_b"}});
  EXPECT_EQ(read_bytes(data_dir() / "a_b.hosts"), "1.1.1.1 keep");
  const auto stored = stored_groups();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].entries.at(0).hostname(), "keep");
  EXPECT_EQ(stored[1].name, "a_b");
  EXPECT_EQ(stored[1].entries.at(0).hostname(), "moved");
}

TEST_F(GroupEntryCommands, ReorderFollowsTheIdsAndKeepsEveryGroupOnce) {
  const std::string a = import("1.1.1.1 a", "A")["id"];
  const std::string b = ok("add_group", {{"name", "B"}})["id"];
  const std::string c = ok("add_group", {{"name", "C"}})["id"];
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> order;
  };
  // Cases run in turn on the order left by the one before. Unknown ids are skipped, so b, unknown,
  // c, a gives B, C, A, and an empty list changes nothing.
  const Case cases[] = {
      {{c, a, b}, {"C", "A", "B"}},
      {{b, "unknown", c, a}, {"B", "C", "A"}},
      {{a, a, c}, {"A", "C", "B"}},      // a repeat counts once
      {{c}, {"C", "A", "B"}},            // groups left out follow in their order
      {{}, {"C", "A", "B"}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(app.reply_text("reorder_groups", {{"groupIds", test.ids}}), "null");
    EXPECT_EQ(names_of(manifest()), test.order);
    std::vector<std::string> in_memory;
    for (const auto& group : memory_groups()) in_memory.push_back(group.name);
    EXPECT_EQ(in_memory, test.order);
  }
  // After the reorders A is second and still finds its one entry, so its file follows the group.
  EXPECT_EQ(stored_groups().at(1).entries.size(), 1u);
}

TEST_F(GroupEntryCommands, ImportMergesMarkerBlocksAfterTheLooseLinesAndLeavesOtherGroupsAlone) {
  const json first = import("1.1.1.1 first");
  const json group = import(
      "# @group One\n10.0.0.1 one\n# @end\n127.0.0.1 loose # c\n# @group Two\n#10.0.0.2 two\n# @end\n", "Mixed");
  EXPECT_EQ(group["name"], "Mixed");
  EXPECT_TRUE(group["enabled"]);
  ASSERT_EQ(group["entries"].size(), 3u);
  EXPECT_EQ(group["entries"][0]["hostname"], "loose");
  EXPECT_EQ(group["entries"][0]["comment"], "c");
  EXPECT_EQ(group["entries"][1]["hostname"], "one");
  EXPECT_EQ(group["entries"][2]["hostname"], "two");
  EXPECT_FALSE(group["entries"][2]["enabled"]);
  EXPECT_EQ(read_bytes(data_dir() / "Mixed.hosts"), "127.0.0.1 loose # c\n10.0.0.1 one\n# 10.0.0.2 two");
  const auto groups = memory_groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[0].enabled);  // two groups switched on now
  // With a second switched-on group, the active group id is empty.
  EXPECT_EQ(app.state()->config().copy().active_group_id, "");
}

TEST_F(GroupEntryCommands, TextWithoutHostLinesImportsAsAnEmptyGroup) {
  for (const std::string text : {"", "# just a comment\n\nlocalhost 127.0.0.1\n", "<html><body>not hosts</body></html>", "\xEF\xBB\xBF"}) {
    const json group = import(text, "Empty");
    EXPECT_EQ(group["entries"], json::array()) << text;
    EXPECT_TRUE(group["enabled"]);
  }
  EXPECT_EQ(read_bytes(data_dir() / "Empty.hosts"), "");
}

TEST_F(GroupEntryCommands, ExportGivesTheGroupFileText) {
  const json group = import("127.0.0.1 a\n#10.0.0.2 c # note");
  EXPECT_EQ(ok("export_group", {{"groupId", group["id"]}}), "127.0.0.1 a\n# 10.0.0.2 c # note");
  EXPECT_EQ(ok("export_group", {{"groupId", ok("add_group", {{"name", "E"}})["id"]}}), "");
}

TEST_F(GroupEntryCommands, GroupTextIsTheGroupsOwnTextWhateverItsSwitchAndTheHostsFile) {
  // What the text view shows it saves back: anything but the group's own entries would change
  // the group on the first keystroke.
  const auto hosts = dir / "managed-hosts";
  // The hosts path points into the test folder, so write_hosts_file writes there.
  app.state()->config().lock()->hosts_path = hosts.string();
  write_bytes(hosts, "127.0.0.1 localhost\n");
  struct Case {
    std::string name;
    bool enabled;
    std::string text;
  };
  std::vector<Case> cases = {
      {"On", true, "1.1.1.1 a # x"},
      {"OnWithOff", true, "10.0.0.1 dev.test # api\n# 10.0.0.2 off.test\n10.0.0.3 lt.test"},
      {"Off", false, "2.2.2.2 b"},
      {"OffWithOff", false, "# 3.3.3.3 c\n4.4.4.4 d # y"},
  };
  std::vector<json> groups;
  for (const auto& test : cases) {
    // Switched-on groups come from an import. Switched-off ones are added empty, which leaves them
    // off, and then filled from text.
    groups.push_back(test.enabled ? import(test.text, test.name) : ok("add_group", {{"name", test.name}}));
    if (!test.enabled) groups.back() = ok("update_group_from_text", {{"groupId", groups.back()["id"]}, {"text", test.text}});
  }
  ASSERT_EQ(ok("write_hosts_file", json::object()), nullptr);
  // A switch turned in the table after that write: stored in the group, not yet in the hosts file.
  ok("toggle_entry", {{"groupId", groups[1]["id"]}, {"entryId", groups[1]["entries"][2]["id"]}, {"enabled", false}});
  cases[1].text = "10.0.0.1 dev.test # api\n# 10.0.0.2 off.test\n# 10.0.0.3 lt.test";

  const std::string written = read_bytes(hosts);
  // The text must match in three cases: with the hosts file as written, with no hosts file (the
  // empty string only removes it), and with one holding undecodable bytes.
  for (const std::string& hosts_file : {written, std::string(), std::string("\xFF\xFE bad")}) {
    std::filesystem::remove(hosts);
    if (!hosts_file.empty()) write_bytes(hosts, hosts_file);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(ok("get_group_text", {{"groupId", groups[i]["id"]}}), cases[i].text)
          << cases[i].name << " with hosts file\n"
          << hosts_file;
    }
  }
}

TEST_F(GroupEntryCommands, UpdateFromTextReplacesOnlyTheEntries) {
  const json group = import("1.1.1.1 a\n2.2.2.2 b", "Keep");
  age_group(group["id"]);
  // A marker block in the new text adds its entry, but the group keeps its name, switch and
  // creation time.
  const json updated = ok("update_group_from_text", {{"groupId", group["id"]}, {"text", "# @group X\n3.3.3.3 c\n"}});
  EXPECT_EQ(updated["id"], group["id"]);
  EXPECT_EQ(updated["name"], "Keep");
  EXPECT_EQ(updated["enabled"], group["enabled"]);
  EXPECT_EQ(updated["createdAt"], group["createdAt"]);
  EXPECT_NE(updated["updatedAt"], epoch);
  ASSERT_EQ(updated["entries"].size(), 1u);
  EXPECT_EQ(updated["entries"][0]["hostname"], "c");
  EXPECT_EQ(read_bytes(data_dir() / "Keep.hosts"), "3.3.3.3 c");
  EXPECT_EQ(manifest()[0]["updatedAt"], updated["updatedAt"]);

  // Empty text empties both the entries and the file.
  const json emptied = ok("update_group_from_text", {{"groupId", group["id"]}, {"text", ""}});
  EXPECT_EQ(emptied["entries"], json::array());
  EXPECT_EQ(emptied["name"], "Keep");
  EXPECT_EQ(read_bytes(data_dir() / "Keep.hosts"), "");
}

TEST_F(GroupEntryCommands, TextRoundTripGivesFreshEntryIds) {
  const json group = import("1.1.1.1 a");
  // Exporting and feeding the text back yields the same host but a new entry id.
  const json again = ok("update_group_from_text", {{"groupId", group["id"]}, {"text", ok("export_group", {{"groupId", group["id"]}})}});
  EXPECT_EQ(again["entries"][0]["hostname"], "a");
  EXPECT_NE(again["entries"][0]["id"], group["entries"][0]["id"]);
}

}  // namespace
}  // namespace pelko::testing
