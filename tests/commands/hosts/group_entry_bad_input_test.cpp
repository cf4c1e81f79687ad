// What the page could send wrong, and a store that cannot be written.
#include "commands/hosts/group_entry_fixture.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

class BadInput : public GroupEntryCommands {
 protected:
  void SetUp() override {
    const json group = import("1.1.1.1 a\n2.2.2.2 b", "Dev");
    group_id = group["id"];
    entry_id = group["entries"][0]["id"];
  }
  // Everything that a refused call must leave as it was.
  struct Snapshot {
    // The in-memory groups as compact JSON, so that snapshots compare as plain strings.
    std::string memory;
    std::string manifest;
    std::string group_file;
    // Defaulted equality compares the three strings field by field.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  Snapshot snapshot() {
    return {model::to_json(memory_groups(), model::json::Style::Compact), read_bytes(manifest_file()),
            read_bytes(data_dir() / "Dev.hosts")};
  }

  std::string group_id;
  std::string entry_id;
};

TEST_F(BadInput, ArgumentsThatCannotBeBoundAreRefusedWithoutRunningTheCommand) {
  struct Case {
    std::string command;
    json args;
    std::string key;
  };
  const json entry_texts = {{"ip", "10.0.0.1"}, {"hostname", "h"}, {"comment", ""}};
  auto args = [](json base, const json& extra) {
    base.update(extra);
    return base;
  };
  // A key counts as unbound when it is missing or has the wrong JSON type. No number, null, array
  // or object stands in for a string, a string stands in for no array, and neither a string nor 0
  // stands in for a bool.
  const Case cases[] = {
      {"add_group", json::object(), "name"},
      {"add_group", {{"name", 7}}, "name"},
      {"add_group", {{"name", nullptr}}, "name"},
      {"rename_group", {{"name", "x"}}, "groupId"},
      {"rename_group", {{"groupId", group_id}}, "name"},
      {"rename_group", {{"groupId", group_id}, {"name", json::array({"x"})}}, "name"},
      {"reorder_groups", json::object(), "groupIds"},
      {"reorder_groups", {{"groupIds", group_id}}, "groupIds"},
      {"reorder_groups", {{"groupIds", json::array({group_id, 1})}}, "groupIds"},
      {"import_from_text", {{"groupName", "x"}}, "text"},
      {"import_from_text", {{"text", "1.1.1.1 a"}}, "groupName"},
      {"import_from_text", {{"text", json::object()}, {"groupName", "x"}}, "text"},
      {"export_group", {{"groupId", true}}, "groupId"},
      {"get_group_text", json::object(), "groupId"},
      {"update_group_from_text", {{"groupId", group_id}}, "text"},
      {"update_group_from_text", {{"groupId", group_id}, {"text", 1.5}}, "text"},
      {"add_entry", args({{"groupId", group_id}}, {{"ip", "1.1.1.1"}, {"hostname", "h"}}), "comment"},
      {"add_entry", args({{"groupId", group_id}}, {{"ip", 1}, {"hostname", "h"}, {"comment", ""}}), "ip"},
      {"add_entry", entry_texts, "groupId"},
      {"update_entry", args({{"groupId", group_id}}, entry_texts), "entryId"},
      {"update_entry", args({{"groupId", group_id}, {"entryId", entry_id}}, {{"ip", "1.1.1.1"}, {"comment", ""}}),
       "hostname"},
      {"delete_entry", {{"groupId", group_id}}, "entryId"},
      {"delete_entry", {{"groupId", group_id}, {"entryId", nullptr}}, "entryId"},
      {"toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}}, "enabled"},
      {"toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}, {"enabled", "false"}}, "enabled"},
      {"toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}, {"enabled", 0}}, "enabled"},
      // The first key that cannot be bound decides.
      {"toggle_entry", {{"entryId", 5}, {"enabled", "no"}}, "groupId"},
      {"reorder_entries", {{"groupId", group_id}, {"entryIds", json::object()}}, "entryIds"},
  };
  const Snapshot before = snapshot();
  for (const auto& test : cases) {
    // Every refusal starts with this prefix, naming the key and then the command.
    const std::string prefix = "invalid args `" + test.key + "` for command `" + test.command + "`: ";
    const std::string text = error(test.command, test.args);
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    // Only a missing key has a known full message; for a wrong type, just the prefix is checked.
    if (!test.args.contains(test.key)) {
      EXPECT_EQ(text, prefix + "command " + test.command + " missing required key " + test.key);
    }
    // The command must not have run: memory, manifest and group file are as before.
    EXPECT_TRUE(snapshot() == before) << test.command << " " << test.args;
  }
}

TEST_F(BadInput, UnknownIdsChangeNothing) {
  struct Case {
    std::string command;
    json args;
    std::string error;
  };
  // Casting to unsigned char before toupper keeps the argument in the range that function accepts.
  const std::string upper_group = [&] {
    std::string id = group_id;
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
  }();
  // Ids match exactly: upper case, a leading space or the empty string find no group, and a group
  // id finds no entry.
  const Case cases[] = {
      {"rename_group", {{"groupId", "nope"}, {"name", "x"}}, "Group not found: nope"},
      {"export_group", {{"groupId", upper_group}}, "Group not found: " + upper_group},
      {"get_group_text", {{"groupId", " " + group_id}}, "Group not found:  " + group_id},
      {"update_group_from_text", {{"groupId", ""}, {"text", "3.3.3.3 c"}}, "Group not found: "},
      {"add_entry", {{"groupId", "nope"}, {"ip", "1.1.1.1"}, {"hostname", "h"}, {"comment", ""}}, "Group not found: nope"},
      {"delete_entry", {{"groupId", "nope"}, {"entryId", "nope"}}, "Group not found: nope"},
      {"delete_entry", {{"groupId", group_id}, {"entryId", "nope"}}, "Entry not found: nope"},
      {"toggle_entry", {{"groupId", group_id}, {"entryId", group_id}, {"enabled", false}}, "Entry not found: " + group_id},
      {"reorder_entries", {{"groupId", "nope"}, {"entryIds", json::array()}}, "Group not found: nope"},
  };
  const Snapshot before = snapshot();
  for (const auto& test : cases) {
    EXPECT_EQ(error(test.command, test.args), test.error);
    EXPECT_TRUE(snapshot() == before) << test.command;
  }
}

TEST_F(BadInput, TextsThatWouldBreakAHostsLineAreRefused) {
  struct Case {
    std::string command;
    json args;
    std::string error;
  };
  auto entry = [&](std::string ip, std::string hostname, std::string comment) {
    return json{{"groupId", group_id}, {"entryId", entry_id}, {"ip", ip}, {"hostname", hostname}, {"comment", comment}};
  };
  const std::string refused = " cannot contain line breaks or control characters";
  // \r, NUL, U+2028 and U+0085 are refused like \n, in the IP, host name, comment and group name
  // alike. The NUL string is built with its length so the byte is kept. A bad group name is
  // refused even for an unknown group id.
  const Case cases[] = {
      {"add_entry", entry("10.0.0.1", "h", "note\n6.6.6.6 bank.example"), "Invalid input: Comment" + refused},
      {"add_entry", entry("10.0.0.1", "x\r\n7.7.7.7 mail.example", ""), "Invalid input: Hostname" + refused},
      {"add_entry", entry("10.0.0.1\n", "h", ""), "Invalid input: IP address" + refused},
      {"update_entry", entry("10.0.0.1", "h", "a\rb"), "Invalid input: Comment" + refused},
      {"update_entry", entry("10.0.0.1", std::string("h\0x", 3), ""), "Invalid input: Hostname" + refused},
      {"update_entry", entry("10.0.0.1", "h", "a\u2028b"), "Invalid input: Comment" + refused},
      {"update_entry", entry("10.0.0.1", "h\u0085x", ""), "Invalid input: Hostname" + refused},
      // The address is still checked first.
      {"add_entry", entry("nope", "x\ny", ""), "Invalid input: Invalid IP address: nope"},
      {"add_group", {{"name", "Main]\n6.6.6.7 bank2.example #"}}, "Invalid input: Group name" + refused},
      {"rename_group", {{"groupId", group_id}, {"name", "Main]\n6.6.6.7 bank2.example #"}}, "Invalid input: Group name" + refused},
      {"rename_group", {{"groupId", "nope"}, {"name", "a\x1b"}}, "Invalid input: Group name" + refused},
      {"import_from_text", {{"text", "1.1.1.1 a"}, {"groupName", "I\f"}}, "Invalid input: Group name" + refused},
  };
  const Snapshot before = snapshot();
  for (const auto& test : cases) {
    EXPECT_EQ(error(test.command, test.args), test.error) << test.args;
    EXPECT_TRUE(snapshot() == before) << test.command;
  }
  // Tabs and other blanks inside a line stay allowed.
  EXPECT_EQ(ok("update_entry", entry("10.0.0.1", "h\tx", "a\tb c"))["comment"], "a\tb c");
}

TEST_F(BadInput, NamesWithEachReplacedCharacterKeepFilesOfTheirOwn) {
  // Nine characters, each replaced by _ in file names, so every a?b name would map to a_b.hosts.
  const std::string replaced = "\"*/:<>?\\|";
  std::vector<std::string> ids;
  for (char c : replaced) {
    const std::string name = std::string("a") + c + "b";
    // Each group keeps its name as typed and gets one entry named after it.
    const json group = ok("add_group", {{"name", name}});
    EXPECT_EQ(group["name"], name);
    ids.push_back(group["id"]);
    ok("add_entry", {{"groupId", ids.back()}, {"ip", "10.0.0.1"}, {"hostname", name}, {"comment", ""}});
  }
  // A group renamed onto the plain name of all of them takes nobody's file.
  ok("rename_group", {{"groupId", group_id}, {"name", "a_b"}});
  const auto stored = stored_groups();
  ASSERT_EQ(stored.size(), replaced.size() + 1);
  // Dev, renamed, keeps its own two entries, and each a?b group keeps its one.
  EXPECT_EQ(stored[0].name, "a_b");
  EXPECT_EQ(stored[0].entries.size(), 2u);
  for (std::size_t i = 0; i < replaced.size(); ++i) {
    ASSERT_EQ(stored[i + 1].entries.size(), 1u) << stored[i + 1].name;
    EXPECT_EQ(stored[i + 1].entries[0].hostname(), stored[i + 1].name);
  }
  // a_b.hosts still holds the entry of a"b, the first group added, so no later clashing group took
  // it.
  EXPECT_EQ(read_bytes(data_dir() / "a_b.hosts"), "10.0.0.1 a\"b");
}

TEST_F(BadInput, HugeTexts) {
  std::string text;
  for (int i = 0; i < 50'000; ++i) text += "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256) + " host" + std::to_string(i) + "\n";
  // A 10,000-character name and 50,000 entries go through import and the store whole.
  const json group = import(text, std::string(10'000, 'n'));
  EXPECT_EQ(group["entries"].size(), 50'000u);
  EXPECT_EQ(group["name"].get<std::string>().size(), 10'000u);
  const auto stored = stored_groups();
  // Dev first, then the imported group.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].entries.size(), 50'000u);
  EXPECT_EQ(stored[1].entries.back().hostname(), "host49999");

  // A million-character comment is stored and read back whole.
  const std::string long_comment(1'000'000, 'c');
  const json entry = ok("add_entry", {{"groupId", group_id}, {"ip", "::1"}, {"hostname", "h"}, {"comment", long_comment}});
  EXPECT_EQ(entry["comment"], long_comment);
  EXPECT_EQ(stored_groups()[0].entries.back().comment(), long_comment);
}

TEST_F(BadInput, AFileWhereTheDataFolderBelongsFailsTheWriteAndKeepsTheChangeInMemory) {
  // A plain file where the data folder should be makes every write in the store fail.
  std::filesystem::remove_all(data_dir());
  write_bytes(data_dir(), "not a folder");
  struct Case {
    std::string command;
    json args;
    std::string error_start;
  };
  // A change of the store's files fails on its crash record, written before any of them.
  const Case cases[] = {
      {"add_group", {{"name", "N"}}, "Failed to write hosts file: Write store-change.json: "},
      {"import_from_text", {{"text", "5.5.5.5 e"}, {"groupName", "I"}}, "Failed to write hosts file: Write store-change.json: "},
      {"rename_group", {{"groupId", group_id}, {"name", "R"}}, "Failed to write hosts file: Write store-change.json: "},
      {"reorder_groups", {{"groupIds", json::array()}}, "Failed to write hosts file: Write manifest.json: "},
      {"toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}, {"enabled", false}},
       "Failed to write hosts file: Write R.hosts: "},
      {"update_group_from_text", {{"groupId", group_id}, {"text", "9.9.9.9 z"}}, "Failed to write hosts file: Write R.hosts: "},
  };
  // The cases run in turn and build on one another. The rename to R stays in memory after its
  // write fails, so later writes name R.hosts. Each error names the first file that change writes.
  for (const auto& test : cases) {
    const std::string text = error(test.command, test.args);
    EXPECT_EQ(text.rfind(test.error_start, 0), 0u) << text;
  }
  // No failed write replaced the file standing where the folder belongs.
  EXPECT_EQ(read_bytes(data_dir()), "not a folder");
  const auto groups = memory_groups();
  // Memory keeps every failed change: R with the one entry from the text update, N added, and the
  // imported group with e.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].name, "R");
  EXPECT_EQ(groups[0].entries.size(), 1u);
  EXPECT_EQ(groups[0].entries[0].hostname(), "z");
  EXPECT_EQ(groups[1].name, "N");
  EXPECT_EQ(groups[2].entries.at(0).hostname(), "e");
}

TEST_F(BadInput, AFolderWhereTheGroupFileBelongsLeavesTheManifestUnwritten) {
  // A directory named like the group file makes that file's write fail.
  std::filesystem::remove(data_dir() / "Dev.hosts");
  std::filesystem::create_directory(data_dir() / "Dev.hosts");
  // Read before the call so the check below can show the manifest was not rewritten.
  const std::string manifest_before = read_bytes(manifest_file());
  const std::string text = error("toggle_entry", {{"groupId", group_id}, {"entryId", entry_id}, {"enabled", false}});
  EXPECT_EQ(text.rfind("Failed to write hosts file: Write Dev.hosts: ", 0), 0u) << text;
  // The manifest is untouched, so the group file is written before it, and the toggle still stays
  // in memory.
  EXPECT_EQ(read_bytes(manifest_file()), manifest_before);
  EXPECT_FALSE(memory_groups()[0].entries[0].enabled);
  EXPECT_TRUE(std::filesystem::is_directory(data_dir() / "Dev.hosts"));
}

}  // namespace
}  // namespace pelko::testing
