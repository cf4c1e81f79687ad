#include "storage/group_file_names.hpp"

#include <gtest/gtest.h>

namespace pelko::storage {
namespace {

std::vector<model::HostGroup> groups_named(const std::vector<std::string>& names) {
  std::vector<model::HostGroup> groups;
  for (const auto& name : names) groups.push_back(model::HostGroup::create(name));
  return groups;
}

std::vector<std::string> file_names(const std::vector<model::HostGroup>& groups) {
  std::vector<std::string> names;
  for (const auto& group : groups) names.push_back(group_file_name(group));
  return names;
}

TEST(GroupFileNames, SanitizeReplacesTheNineCharactersOnly) {
  EXPECT_EQ(sanitize_file_name("Work/Home"), "Work_Home");
  EXPECT_EQ(sanitize_file_name("\"*/:<>?\\|"), "_________");
  EXPECT_EQ(sanitize_file_name(" a.b\t名~"), " a.b\t名~");
  EXPECT_EQ(plain_file_name(""), ".hosts");
}

TEST(GroupFileNames, CollidingOrRefusedNamesGetDistinctRecordedNames) {
  const std::string long_name = std::string(298, 'x') + "名";  // 301 bytes, cut inside the last character
  const std::string with_nul("a\0b", 3);
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"a:b", "a_b"}, {"a_b.hosts", "a_b~2.hosts"}},
      {{"Dev", "dev", "DEV"}, {"Dev.hosts", "dev~2.hosts", "DEV~3.hosts"}},
      {{"Straße", "STRASSE"}, {"Straße.hosts", "STRASSE~2.hosts"}},
      {{"x", "x~2", "x"}, {"x.hosts", "x~2.hosts", "x~3.hosts"}},
      {{with_nul, "a_b~2"}, {"a_b~3.hosts", "a_b~2.hosts"}},
      {{long_name}, {std::string(247, 'x') + "~2.hosts"}},
      {{std::string(249, 'x')}, {std::string(249, 'x') + ".hosts"}},  // 255 bytes: the file system's limit
      {{"Work", "Home"}, {"Work.hosts", "Home.hosts"}},
  };
  for (const auto& c : cases) {
    auto groups = groups_named(c.names);
    assign_file_names(groups);
    EXPECT_EQ(file_names(groups), c.expected) << c.names[0];
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].file_name.has_value(), c.expected[i] != plain_file_name(c.names[i]));
      EXPECT_TRUE(is_usable_file_name(group_file_name(groups[i])));
    }
  }
}

TEST(GroupFileNames, UsableNamesStayInTheDataFolder) {
  for (std::string_view bad : {"../x", "a/b.hosts", "manifest.json", "x.hosts.tmp"}) EXPECT_FALSE(is_usable_file_name(bad)) << bad;
  EXPECT_FALSE(is_usable_file_name(std::string("a\0.hosts", 8)));
  EXPECT_FALSE(is_usable_file_name(std::string(250, 'x') + ".hosts"));
  EXPECT_TRUE(is_usable_file_name(std::string(249, 'x') + ".hosts"));
  EXPECT_TRUE(is_usable_file_name("..hosts"));
}

TEST(GroupFileNames, NewcomersYieldAndRecordedNamesAreStable) {
  // A group added or renamed yields to the groups that were there, wherever it stands.
  auto groups = groups_named({"dev", "Dev"});
  auto in_list_order = groups;
  EXPECT_EQ(assign_file_names(in_list_order), std::vector<std::size_t>{1});
  EXPECT_EQ(file_names(in_list_order), (std::vector<std::string>{"dev.hosts", "Dev~2.hosts"}));
  EXPECT_TRUE(assign_file_names(groups, 0).empty());
  EXPECT_EQ(file_names(groups), (std::vector<std::string>{"dev~2.hosts", "Dev.hosts"}));

  // Renamed to its own name it keeps its file, though a lower number is free.
  groups.push_back(model::HostGroup::create("DEV"));
  assign_file_names(groups, 2);
  EXPECT_EQ(group_file_name(groups[2]), "DEV~3.hosts");
  groups.erase(groups.begin());
  EXPECT_TRUE(assign_file_names(groups, 1).empty());
  EXPECT_EQ(file_names(groups), (std::vector<std::string>{"Dev.hosts", "DEV~3.hosts"}));

  // The partner is gone: the recorded name stays, so the file need not move.
  groups.erase(groups.begin());
  EXPECT_TRUE(assign_file_names(groups).empty());
  EXPECT_EQ(file_names(groups), std::vector<std::string>{"DEV~3.hosts"});

  // Renamed to a free name it drops the recorded one.
  groups[0].name = "Fresh";
  assign_file_names(groups, 0);
  EXPECT_EQ(group_file_name(groups[0]), "Fresh.hosts");
  EXPECT_FALSE(groups[0].file_name);
}

// The files of the store on disk keep their content until a new manifest is in
// place: whoever has to choose a file takes none of them, and a list made anew
// takes its plain names back once they are free.
TEST(GroupFileNames, NamesOfTheStoreOnDiskAreLeftToItUntilTheyAreFree) {
  const std::vector<std::string> on_disk{"Dev.hosts", "System.hosts"};
  auto renamed = groups_named({"Dev", "system"});
  EXPECT_TRUE(assign_file_names(renamed, 1, on_disk).empty());
  EXPECT_EQ(file_names(renamed), (std::vector<std::string>{"Dev.hosts", "system~2.hosts"}));

  auto rebuilt = groups_named({"System", "Dev", "Work"});
  assign_new_file_names(rebuilt, on_disk);
  EXPECT_EQ(file_names(rebuilt), (std::vector<std::string>{"System~2.hosts", "Dev~2.hosts", "Work.hosts"}));
  EXPECT_EQ(take_back_plain_names(rebuilt), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(file_names(rebuilt), (std::vector<std::string>{"System.hosts", "Dev.hosts", "Work.hosts"}));

  // A recorded name stays while the plain one is another group's.
  auto colliding = groups_named({"a:b", "a_b"});
  assign_new_file_names(colliding, {});
  EXPECT_TRUE(take_back_plain_names(colliding).empty());
  EXPECT_EQ(file_names(colliding), (std::vector<std::string>{"a_b.hosts", "a_b~2.hosts"}));
}

TEST(GroupFileNames, OlderStoresWithSharedFilesReportWhoMoves) {
  auto groups = groups_named({"a:b", "Keep", "a_b"});
  const auto moved = assign_file_names(groups);
  EXPECT_EQ(moved, std::vector<std::size_t>{2});
  EXPECT_EQ(file_names(groups), (std::vector<std::string>{"a_b.hosts", "Keep.hosts", "a_b~2.hosts"}));
}

}  // namespace
}  // namespace pelko::storage
