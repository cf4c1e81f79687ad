#include "storage/store_change.hpp"

#include <gtest/gtest.h>

#include <map>

#include "storage/group_store.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::storage {
namespace {

using model::HostEntry;
using model::HostGroup;
using testing::read_bytes;
using testing::write_bytes;
using Files = std::map<std::string, std::string>;

HostGroup group_with(std::string_view name, std::string_view hostname) {
  HostGroup group = HostGroup::create(name);
  group.entries.push_back(HostEntry::create("10.0.0.1", hostname, "", true));
  return group;
}

class StoreChange : public ::testing::Test {
 protected:
  testing::TempDir dir;
  AppPaths paths{dir.path(), "/sys/hosts"};

  // Writes the groups as the store, the way a finished change leaves it.
  void store(std::vector<HostGroup> groups) {
    assign_file_names(groups);
    ASSERT_TRUE(save_manifest(paths, groups));
    for (const auto& group : groups) ASSERT_TRUE(write_group_file(paths, group));
  }
  // Every file of the data folder but the manifest, with its content.
  Files group_files() const {
    Files files;
    for (const auto& item : std::filesystem::directory_iterator(paths.data_dir())) {
      if (item.path().filename() != "manifest.json") files[item.path().filename()] = read_bytes(item.path());
    }
    return files;
  }
  std::vector<std::string> stored() { return stored_file_names(paths).value(); }
};

TEST_F(StoreChange, NewFilesAndTheManifestComeBeforeTheOldFilesGo) {
  store({group_with("Old", "old"), group_with("Kept", "kept")});
  write_bytes(paths.data_dir() / "Stray.hosts", "10.9.9.9 stray");  // no manifest names it
  std::vector<HostGroup> next{group_with("New", "new"), group_with("Kept", "kept")};
  ASSERT_TRUE(change_store(paths, stored(), next, {0}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"New.hosts", "Kept.hosts"}));
  EXPECT_EQ(group_files(), (Files{{"Kept.hosts", "10.0.0.1 kept"}, {"New.hosts", "10.0.0.1 new"}, {"Stray.hosts", "10.9.9.9 stray"}}));
}

TEST_F(StoreChange, AFileThatAnotherGroupStillUsesStays) {
  // An older store gave both groups one file.
  ASSERT_TRUE(save_manifest(paths, {HostGroup::create("a:b"), HostGroup::create("a_b")}));
  write_bytes(paths.data_dir() / "a_b.hosts", "10.0.0.1 shared");
  std::vector<HostGroup> next{HostGroup::create("a_b")};
  ASSERT_TRUE(change_store(paths, stored(), next, {}));
  EXPECT_EQ(group_files(), (Files{{"a_b.hosts", "10.0.0.1 shared"}}));

  // A rename only in letter case: a file of its own on a file system that tells case apart.
  store({group_with("Dev", "dev")});
  std::vector<HostGroup> renamed{group_with("dev", "dev")};
  ASSERT_TRUE(change_store(paths, stored(), renamed, {0}));
  EXPECT_EQ(group_files(), (Files{{"a_b.hosts", "10.0.0.1 shared"}, {"dev.hosts", "10.0.0.1 dev"}}));
}

// A change cut short at each of its steps, by a failure where the next file
// goes; the settling that the next start-up load does leaves one of the two stores.
TEST_F(StoreChange, ACutChangeIsUndoneBeforeItsManifestAndFinishedAfter) {
  store({group_with("A", "a"), group_with("B", "b")});
  const Files old_files = group_files();
  const std::string old_manifest = read_bytes(paths.data_dir() / "manifest.json");
  std::vector<HostGroup> next{group_with("C", "c"), group_with("D", "d")};
  // D.hosts cannot be written: the change fails with C.hosts written and the old manifest in place.
  std::filesystem::create_directories(paths.data_dir() / "D.hosts" / "inside");
  EXPECT_EQ(change_store(paths, stored(), next, {0, 1}).error().display(),
            "Failed to write hosts file: Write D.hosts: Is a directory (os error 21)");
  EXPECT_EQ(read_bytes(paths.data_dir() / "C.hosts"), "10.0.0.1 c");
  std::filesystem::remove_all(paths.data_dir() / "D.hosts");
  settle_store_change(paths);
  EXPECT_EQ(group_files(), old_files);
  EXPECT_EQ(read_bytes(paths.data_dir() / "manifest.json"), old_manifest);

  // Cut after the manifest: the record is left as a crash leaves it, and the old files go.
  ASSERT_TRUE(change_store(paths, stored(), next, {0, 1}));
  write_bytes(paths.data_dir() / "A.hosts", "10.0.0.1 a");
  write_bytes(paths.data_dir() / "store-change.json", R"({"files": ["C.hosts", "D.hosts", "A.hosts", "B.hosts"]})");
  settle_store_change(paths);
  EXPECT_EQ(group_files(), (Files{{"C.hosts", "10.0.0.1 c"}, {"D.hosts", "10.0.0.1 d"}}));
}

// Without its record a crash part-way could not be settled: the change must not begin.
TEST_F(StoreChange, ARecordThatCannotBeWrittenStopsTheChangeBeforeAnyFile) {
  store({group_with("A", "a"), group_with("B", "b")});
  const Files old_files = group_files();
  const std::string old_manifest = read_bytes(paths.data_dir() / "manifest.json");
  std::filesystem::create_directories(paths.data_dir() / "store-change.json" / "inside");
  std::vector<HostGroup> next{group_with("C", "c")};
  EXPECT_EQ(change_store(paths, stored(), next, {0}).error().display(),
            "Failed to write hosts file: Write store-change.json: Is a directory (os error 21)");
  std::filesystem::remove_all(paths.data_dir() / "store-change.json");
  EXPECT_EQ(group_files(), old_files);
  EXPECT_EQ(read_bytes(paths.data_dir() / "manifest.json"), old_manifest);
}

TEST_F(StoreChange, SettlingRemovesOnlyRecordedGroupFilesOfTheDataFolder) {
  store({group_with("A", "a")});
  write_bytes(dir / "outside.hosts", "10.0.0.9 outside");
  write_bytes(paths.data_dir() / "Other.hosts", "10.0.0.8 other");
  struct Case {
    std::string record;
    Files left;  // besides A.hosts, which the manifest names
  };
  const Case cases[] = {
      {R"({"files": ["A.hosts", "../outside.hosts", "manifest.json", "Gone.hosts"]})", {{"Other.hosts", "10.0.0.8 other"}}},
      {"not JSON", {{"Other.hosts", "10.0.0.8 other"}}},
      {R"({"files": ["Other.hosts", 7]})", {}},
  };
  for (const auto& c : cases) {
    write_bytes(paths.data_dir() / "store-change.json", c.record);
    settle_store_change(paths);
    Files expected = c.left;
    expected["A.hosts"] = "10.0.0.1 a";
    EXPECT_EQ(group_files(), expected) << c.record;
  }
  EXPECT_EQ(read_bytes(dir / "outside.hosts"), "10.0.0.9 outside");
  EXPECT_TRUE(std::filesystem::exists(paths.data_dir() / "manifest.json"));

  // A manifest that cannot be read decides nothing: the record waits.
  write_bytes(paths.data_dir() / "store-change.json", R"({"files": ["A.hosts"]})");
  write_bytes(paths.data_dir() / "manifest.json", "{");
  settle_store_change(paths);
  EXPECT_EQ(group_files(), (Files{{"A.hosts", "10.0.0.1 a"}, {"store-change.json", R"({"files": ["A.hosts"]})"}}));
}

}  // namespace
}  // namespace pelko::storage
