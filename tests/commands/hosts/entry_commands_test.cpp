/*
 * Tests for the entry commands add, update, delete, toggle and reorder on one imported group named
 * Dev. They check the JSON reply, the in-memory groups and the bytes of Dev.hosts. SetUp imports
 * three lines, the last commented out, so ids holds a, b and c in that order, with c switched off.
 * Helpers read back the in-memory host names and the group file. They can also remove the store
 * files, so that a later read shows what a call rewrote.
 */
#include "commands/hosts/group_entry_fixture.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

class EntryCommands : public GroupEntryCommands {
 protected:
  void SetUp() override {
    group = import("1.1.1.1 a\n2.2.2.2 b # two\n# 3.3.3.3 c", "Dev");
    group_id = group["id"];
    for (const auto& entry : group["entries"]) ids.push_back(entry["id"]);
  }

  // Starts from the group id and merges extra over it; update lets a groupId key in extra replace
  // it.
  json entry_args(json extra) const {
    json args = {{"groupId", group_id}};
    args.update(extra);
    return args;
  }
  std::string group_file() const { return read_bytes(data_dir() / "Dev.hosts"); }
  std::vector<std::string> hostnames() {
    std::vector<std::string> names;
    const auto groups = memory_groups();
    // Dev is the only group, so index 0 is it.
    for (const auto& entry : groups.at(0).entries) names.emplace_back(entry.hostname());
    return names;
  }
  // Removes both store files, so that a call shows which it writes.
  void remove_store_files() {
    std::filesystem::remove(data_dir() / "Dev.hosts");
    std::filesystem::remove(manifest_file());
  }

  json group;
  std::string group_id;
  std::vector<std::string> ids;
};

TEST_F(EntryCommands, AddAppendsASwitchedOnEntryWithItsTextsAsSent) {
  // Ageing the group first lets the closing check against epoch show that the add stamped it anew.
  age_group(group_id);
  const json entry = ok("add_entry", entry_args({{"ip", " 10.0.0.1 "}, {"hostname", "\tnew.host "}, {"comment", " c "}}));
  EXPECT_EQ(entry["ip"], " 10.0.0.1 ");
  EXPECT_EQ(entry["hostname"], "\tnew.host ");
  EXPECT_EQ(entry["comment"], " c ");
  EXPECT_TRUE(entry["enabled"]);
  EXPECT_EQ(entry["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(hostnames().back(), "\tnew.host ");
  EXPECT_EQ(group_file(), "1.1.1.1 a\n2.2.2.2 b # two\n# 3.3.3.3 c\n 10.0.0.1  \tnew.host  #  c ");
  EXPECT_NE(manifest()[0]["updatedAt"], epoch);
}

TEST_F(EntryCommands, UpdateChangesTheTextsAndKeepsIdAndSwitch) {
  age_group(group_id);
  const json entry =
      ok("update_entry", entry_args({{"entryId", ids[2]}, {"ip", "::1"}, {"hostname", "six"}, {"comment", ""}}));
  EXPECT_EQ(entry["id"], ids[2]);
  EXPECT_FALSE(entry["enabled"]);
  EXPECT_EQ(entry["ip"], "::1");
  // An empty comment adds no " # " part, and the switched-off c keeps its "# " prefix.
  EXPECT_EQ(group_file(), "1.1.1.1 a\n2.2.2.2 b # two\n# ::1 six");
  EXPECT_NE(manifest()[0]["updatedAt"], epoch);
}

TEST_F(EntryCommands, DeleteRemovesTheEntryAndTheLastLeavesAnEmptyFile) {
  EXPECT_EQ(app.reply_text("delete_entry", entry_args({{"entryId", ids[1]}})), "null");
  EXPECT_EQ(hostnames(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(group_file(), "1.1.1.1 a\n# 3.3.3.3 c");
  ok("delete_entry", entry_args({{"entryId", ids[0]}}));
  ok("delete_entry", entry_args({{"entryId", ids[2]}}));
  // Deleting the last entry leaves the file empty; a second delete of the same id is then refused.
  EXPECT_EQ(group_file(), "");
  EXPECT_EQ(error("delete_entry", entry_args({{"entryId", ids[2]}})), "Entry not found: " + ids[2]);
}

TEST_F(EntryCommands, ToggleAssignsTheSwitchAndTheSameValueStillStampsAndWrites) {
  const json off = ok("toggle_entry", entry_args({{"entryId", ids[0]}, {"enabled", false}}));
  EXPECT_FALSE(off["enabled"]);
  EXPECT_EQ(off["id"], ids[0]);
  EXPECT_EQ(group_file(), "# 1.1.1.1 a\n2.2.2.2 b # two\n# 3.3.3.3 c");

  age_group(group_id);
  // With both files gone, finding the group file again shows that setting an unchanged switch
  // still writes.
  remove_store_files();
  const json again = ok("toggle_entry", entry_args({{"entryId", ids[0]}, {"enabled", false}}));
  EXPECT_FALSE(again["enabled"]);
  EXPECT_EQ(group_file(), "# 1.1.1.1 a\n2.2.2.2 b # two\n# 3.3.3.3 c");
  EXPECT_NE(manifest()[0]["updatedAt"], epoch);
  EXPECT_NE(memory_groups()[0].updated_at, model::Timestamp(0, 0));
}

TEST_F(EntryCommands, ReorderFollowsTheIdsAndKeepsEveryEntryOnce) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> order;
  };
  // The cases run in turn on the order left by the one before. Ids that match no entry are
  // skipped. After b, c, a, a repeated a moves a first and b, c follow, giving a, b, c.
  const Case cases[] = {
      {{ids[2], ids[0], ids[1]}, {"c", "a", "b"}},
      {{"no-such-id", ids[1], ids[2], ids[0]}, {"b", "c", "a"}},
      {{ids[0], ids[0]}, {"a", "b", "c"}},  // a repeat counts once; the rest follow in their order
      {{ids[2]}, {"c", "a", "b"}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(app.reply_text("reorder_entries", entry_args({{"entryIds", test.ids}})), "null");
    EXPECT_EQ(hostnames(), test.order);
  }
  EXPECT_EQ(group_file(), "# 3.3.3.3 c\n1.1.1.1 a\n2.2.2.2 b # two");
  const auto stored = stored_groups();
  EXPECT_EQ(stored.at(0).entries.size(), 3u);
}

TEST_F(EntryCommands, ValidationComesBeforeAnyLookUp) {
  struct Case {
    std::string command;
    json args;
    std::string error;
  };
  const json good = {{"ip", "10.0.0.1"}, {"hostname", "h"}, {"comment", ""}};
  auto with = [&](json base, json changes) {
    base.update(changes);
    return base;
  };
  // Texts are checked before any look-up, so a bad IP or an over-long name wins over an unknown
  // group or entry. The IP is checked before the host name, and a space plus U+3000 counts as an
  // empty name. Ids are matched exactly, so a trailing space finds nothing.
  const Case cases[] = {
      {"add_entry", with(good, {{"groupId", "nope"}, {"ip", "1.2.3"}}), "Invalid input: Invalid IP address: 1.2.3"},
      {"add_entry", with(good, {{"groupId", "nope"}, {"ip", " "}, {"hostname", ""}}),
       "Invalid input: IP address cannot be empty"},
      {"add_entry", with(good, {{"groupId", group_id}, {"hostname", " \u3000"}}), "Invalid input: Hostname cannot be empty"},
      {"add_entry", with(good, {{"groupId", group_id}, {"hostname", "a#b.test"}}),
       "Invalid input: Hostname cannot contain \"#\""},
      {"add_entry", with(good, {{"groupId", "nope"}}), "Group not found: nope"},
      {"update_entry", with(good, {{"groupId", "nope"}, {"entryId", "nope"}, {"ip", "[::1]"}}),
       "Invalid input: Invalid IP address: [::1]"},
      {"update_entry", with(good, {{"groupId", "nope"}, {"entryId", ids[0]}}), "Group not found: nope"},
      {"update_entry", with(good, {{"groupId", group_id}, {"entryId", ids[0] + " "}}), "Entry not found: " + ids[0] + " "},
      {"update_entry", with(good, {{"groupId", group_id}, {"entryId", "ABC"}, {"hostname", std::string(254, 'h')}}),
       "Invalid input: Hostname too long"},
  };
  const std::string before = group_file();
  for (const auto& test : cases) {
    EXPECT_EQ(error(test.command, test.args), test.error) << test.args;
    EXPECT_EQ(hostnames(), (std::vector<std::string>{"a", "b", "c"}));
  }
  EXPECT_EQ(group_file(), before);
}

// Texts read from a file need not pass the checks of typed ones (a zone index, a name
// longer than 253 bytes): the row keeps them while its other fields are edited.
TEST_F(EntryCommands, UpdateChecksOnlyTheTextsItChanges) {
  // 254 bytes, one more than a typed host name may have.
  const std::string long_name(254, 'n');
  const json read = import("fe80::1%lo0 " + long_name + " # old", "Read");
  const std::string read_id = read["id"];
  const std::string entry_id = read["entries"][0]["id"];
  const auto update = [&](const std::string& ip, const std::string& hostname, const std::string& comment) {
    return json{{"groupId", read_id}, {"entryId", entry_id}, {"ip", ip}, {"hostname", hostname}, {"comment", comment}};
  };
  const auto stored_line = [&] { return read_bytes(data_dir() / "Read.hosts"); };

  // Sending back the same address and name passes, although neither would pass as new text; only
  // the comment changes.
  EXPECT_EQ(ok("update_entry", update("fe80::1%lo0", long_name, "new"))["comment"], "new");
  EXPECT_EQ(stored_line(), "fe80::1%lo0 " + long_name + " # new");

  struct Refused {
    json args;
    std::string error;
  };
  const Refused refused[] = {
      {update("fe80::2%lo0", long_name, "new"), "Invalid input: Invalid IP address: fe80::2%lo0"},
      {update("fe80::1%lo0", long_name + "n", "new"), "Invalid input: Hostname too long"},
      {update("fe80::1%lo0", "a#b.test", "new"), "Invalid input: Hostname cannot contain \"#\""},
      {update("fe80::1%lo0", long_name, "a\nb"), "Invalid input: Comment cannot contain line breaks or control characters"},
  };
  for (const auto& test : refused) {
    EXPECT_EQ(error("update_entry", test.args), test.error);
    // Each refusal leaves the stored line as the first update wrote it.
    EXPECT_EQ(stored_line(), "fe80::1%lo0 " + long_name + " # new");
  }

  // A new valid address is accepted while the over-long name, sent unchanged, stays.
  EXPECT_EQ(ok("update_entry", update("10.0.0.1", long_name, "new"))["ip"], "10.0.0.1");
  EXPECT_EQ(stored_line(), "10.0.0.1 " + long_name + " # new");

  // A comment read with a control character in it stays while the host name changes.
  const json odd = import("10.0.0.2 h # a\x7f" "b", "Odd");
  const json renamed = ok("update_entry", {{"groupId", odd["id"]}, {"entryId", odd["entries"][0]["id"]},
                                           {"ip", "10.0.0.2"}, {"hostname", "renamed"}, {"comment", "a\x7f" "b"}});
  EXPECT_EQ(renamed["hostname"], "renamed");
  EXPECT_EQ(read_bytes(data_dir() / "Odd.hosts"), "10.0.0.2 renamed # a\x7f" "b");
}

}  // namespace
}  // namespace pelko::testing
