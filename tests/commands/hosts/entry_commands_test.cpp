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

  json entry_args(json extra) const {
    json args = {{"groupId", group_id}};
    args.update(extra);
    return args;
  }
  std::string group_file() const { return read_bytes(data_dir() / "Dev.hosts"); }
  std::vector<std::string> hostnames() {
    std::vector<std::string> names;
    const auto groups = memory_groups();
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
  EXPECT_EQ(group_file(), "1.1.1.1 a\n2.2.2.2 b # two\n# ::1 six");
  EXPECT_NE(manifest()[0]["updatedAt"], epoch);
}

TEST_F(EntryCommands, DeleteRemovesTheEntryAndTheLastLeavesAnEmptyFile) {
  EXPECT_EQ(app.reply_text("delete_entry", entry_args({{"entryId", ids[1]}})), "null");
  EXPECT_EQ(hostnames(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(group_file(), "1.1.1.1 a\n# 3.3.3.3 c");
  ok("delete_entry", entry_args({{"entryId", ids[0]}}));
  ok("delete_entry", entry_args({{"entryId", ids[2]}}));
  EXPECT_EQ(group_file(), "");
  EXPECT_EQ(error("delete_entry", entry_args({{"entryId", ids[2]}})), "Entry not found: " + ids[2]);
}

TEST_F(EntryCommands, ToggleAssignsTheSwitchAndTheSameValueStillStampsAndWrites) {
  const json off = ok("toggle_entry", entry_args({{"entryId", ids[0]}, {"enabled", false}}));
  EXPECT_FALSE(off["enabled"]);
  EXPECT_EQ(off["id"], ids[0]);
  EXPECT_EQ(group_file(), "# 1.1.1.1 a\n2.2.2.2 b # two\n# 3.3.3.3 c");

  age_group(group_id);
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
  const Case cases[] = {
      {"add_entry", with(good, {{"groupId", "nope"}, {"ip", "1.2.3"}}), "Invalid input: Invalid IP address: 1.2.3"},
      {"add_entry", with(good, {{"groupId", "nope"}, {"ip", " "}, {"hostname", ""}}),
       "Invalid input: IP address cannot be empty"},
      {"add_entry", with(good, {{"groupId", group_id}, {"hostname", " \u3000"}}), "Invalid input: Hostname cannot be empty"},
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

}  // namespace
}  // namespace pelko::testing
