/*
 * Exercises the group store on disk: a manifest.json listing the groups plus one .hosts file per
 * group in the data folder, written by save_manifest and write_group_file and read back together
 * by load_groups. Loading tells "no store" (nullopt) apart from an empty list, stops at the first
 * unreadable file, and takes a group's file name either from the sanitized plain name or from a
 * recorded fileName that assign_file_names set. The fixture's app folder starts out missing, so
 * only writes may create it.
 */
#include "storage/group_store.hpp"

#include <gtest/gtest.h>

#include "model/group_meta_reader.hpp"
#include "platform/files.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::storage {
namespace {

using model::HostEntry;
using model::HostGroup;
using testing::read_bytes;
using testing::write_bytes;

// Replaces the entries of a freshly created group, which keeps that group's own id and timestamps.
HostGroup group_with(std::string_view name, std::vector<HostEntry> entries) {
  HostGroup group = HostGroup::create(name);
  group.entries = std::move(entries);
  return group;
}

// Renders entries the way a group file spells them, a leading "# " for a disabled entry and " # "
// before a comment, so groups can be compared without entry ids.
std::vector<std::string> entry_lines(const HostGroup& group) {
  std::vector<std::string> lines;
  for (const auto& entry : group.entries) {
    lines.push_back((entry.enabled ? "" : "# ") + std::string(entry.ip()) + " " + std::string(entry.hostname()) +
                    (entry.comment().empty() ? "" : " # " + std::string(entry.comment())));
  }
  return lines;
}

// Sorted, because directory iteration order is not specified.
std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class GroupStore : public ::testing::Test {
 protected:
  // The data folder's parent does not exist yet either.
  testing::TempDir dir;
  AppPaths paths{dir / "app", "/sys/hosts"};

  // A failed load is recorded as a test failure, and both a failure and a missing store give an
  // empty list so that later checks can still run.
  std::vector<HostGroup> load() {
    auto loaded = load_groups(paths);
    EXPECT_TRUE(loaded) << loaded.error().display();
    return loaded && *loaded ? **loaded : std::vector<HostGroup>{};
  }
  std::string load_error() {
    auto loaded = load_groups(paths);
    return loaded ? "loaded" : loaded.error().display();
  }
};

TEST_F(GroupStore, NoDataFolderLoadsNothingAndOnlyWritesCreateIt) {
  const HostGroup dev = HostGroup::create("Dev");
  EXPECT_FALSE(manifest_exists(paths));
  // No manifest loads as nullopt and lists no stored files, and reading creates no folder at all.
  EXPECT_EQ(load_groups(paths).value(), std::nullopt);
  EXPECT_EQ(stored_file_names(paths).value(), std::vector<std::string>{});
  EXPECT_FALSE(platform::path_exists(paths.app_dir));

  ASSERT_TRUE(save_manifest(paths, {}));
  // An empty list is written as "[]", and it then loads as a present but empty list.
  EXPECT_EQ(read_bytes(paths.data_dir() / "manifest.json"), "[]");
  const auto empty = load_groups(paths).value();
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST_F(GroupStore, GroupFilesHoldEntryLinesAndLoadBack) {
  // One enabled entry and one disabled entry with a comment cover both line forms.
  HostGroup dev = group_with("Dev", {HostEntry::create("127.0.0.1", "a", "", true), HostEntry::create("10.0.0.2", "c", "note", false)});
  const HostGroup empty = HostGroup::create("Work/Home");
  HostGroup missing = HostGroup::create("Missing");
  missing.enabled = false;
  const std::vector<HostGroup> groups{dev, empty, missing};
  ASSERT_TRUE(save_manifest(paths, groups));
  ASSERT_TRUE(write_group_file(paths, dev));
  ASSERT_TRUE(write_group_file(paths, empty));
  write_bytes(paths.data_dir() / "Stray.hosts", "1.1.1.1 stray");

  // Lines are joined by "\n" with none after the last, and an empty group gets an empty file; "/"
  // in "Work/Home" becomes "_" in the file name.
  EXPECT_EQ(read_bytes(paths.data_dir() / "Dev.hosts"), "127.0.0.1 a\n# 10.0.0.2 c # note");
  EXPECT_EQ(read_bytes(paths.data_dir() / "Work_Home.hosts"), "");
  // "Missing" has no file and still loads as an empty group, while Stray.hosts is neither loaded
  // nor deleted.
  const auto loaded = load();
  ASSERT_EQ(loaded.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded[i].id, groups[i].id);
    EXPECT_EQ(loaded[i].name, groups[i].name);
    EXPECT_EQ(loaded[i].enabled, groups[i].enabled);
    EXPECT_EQ(loaded[i].created_at, groups[i].created_at);
    EXPECT_EQ(entry_lines(loaded[i]), entry_lines(groups[i]));
  }
  EXPECT_FALSE(loaded[0].entries[0].id == dev.entries[0].id);  // entry ids are not stored
  EXPECT_EQ(folder_listing(paths.data_dir()),
            (std::vector<std::string>{"Dev.hosts", "Stray.hosts", "Work_Home.hosts", "manifest.json"}));
}

TEST_F(GroupStore, PlainNamesUpToTheFileSystemLimitAreUsedAsTheyAre) {
  // The file name is 255 bytes; its atomic rewrite must still find room for a temporary file.
  const HostGroup longest = group_with(std::string(249, 'L'), {HostEntry::create("1.1.1.1", "a", "", true)});
  // 249 bytes plus ".hosts" makes 255, and the name is still used as it is.
  ASSERT_TRUE(save_manifest(paths, {longest}));
  ASSERT_TRUE(write_group_file(paths, longest));
  const auto file_name = std::string(249, 'L') + ".hosts";
  EXPECT_EQ(folder_listing(paths.data_dir()), (std::vector<std::string>{file_name, "manifest.json"}));

  auto loaded = load();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(entry_lines(loaded[0]), entry_lines(longest));
  // A loaded plain-named group needs no move and no recorded name.
  EXPECT_TRUE(assign_file_names(loaded).empty());
  EXPECT_EQ(loaded[0].file_name, std::nullopt);
}

TEST_F(GroupStore, GroupFileTextIsParsedAndMerged) {
  const HostGroup dev = HostGroup::create("Dev");
  ASSERT_TRUE(save_manifest(paths, {dev}));
  // Comments, blank lines and a line without a hostname are dropped, and "# @group … # @end"
  // blocks are parsed.
  write_bytes(group_file_path(paths, dev),
              "# a comment\n\n1.1.1.1 one\nnohostname\n# @group A\n2.2.2.2 two\n# @end\n3.3.3.3 three\n"
              "# @group B\n# 4.4.4.4 four\n# @end\n");
  EXPECT_EQ(entry_lines(load().at(0)),
            (std::vector<std::string>{"1.1.1.1 one", "3.3.3.3 three", "2.2.2.2 two", "# 4.4.4.4 four"}));
}

TEST_F(GroupStore, LoadFailuresStopTheWholeLoad) {
  const HostGroup dev = HostGroup::create("Dev");
  ASSERT_TRUE(save_manifest(paths, {HostGroup::create("Fine"), dev}));
  // The trailing bytes are invalid UTF-8, so reading Dev.hosts fails even though Fine's file is
  // simply absent.
  write_bytes(group_file_path(paths, dev), "1.1.1.1 a\xC3(");
  EXPECT_EQ(load_error(), "Failed to read hosts file: Read Dev.hosts: stream did not contain valid UTF-8");

  struct Case {
    std::string manifest;
    std::string expected;
  };
  // Each manifest fails in a different stage: a missing field, a map where a sequence belongs, and
  // invalid UTF-8 when reading.
  const Case cases[] = {
      {"[{\"id\":\"a\"}]", "Failed to parse hosts file: Parse manifest.json: missing field `name` at line 1 column 11"},
      {"{}", "Failed to parse hosts file: Parse manifest.json: invalid type: map, expected a sequence at line 1 column 2"},
      {"[\xFF]", "Failed to read hosts file: Read manifest.json: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    write_bytes(paths.data_dir() / "manifest.json", c.manifest);
    EXPECT_EQ(load_error(), c.expected);
  }
}

TEST_F(GroupStore, RecordedFileNamesThatAreNoPlainNameCountAsAbsent) {
  std::filesystem::create_directories(paths.data_dir());
  write_bytes(paths.data_dir() / "A.hosts", "1.1.1.1 plain");
  write_bytes(dir / "app" / "A.hosts", "6.6.6.6 outside");
  // A null or non-string fileName, one that leaves the folder, one without the .hosts ending, or
  // an empty one all count as absent, so the plain A.hosts is read.
  for (std::string_view recorded : {"null", "7", "\"../A.hosts\"", "\"A.txt\"", "\"\""}) {
    write_bytes(paths.data_dir() / "manifest.json",
                R"([{"id":"a","name":"A","enabled":true,"createdAt":"2025-03-01T08:15:30Z",)"
                R"("updatedAt":"2025-03-01T08:15:30Z","fileName":)" + std::string(recorded) + "}]");
    const auto loaded = load();
    ASSERT_EQ(loaded.size(), 1u) << recorded;
    EXPECT_EQ(loaded[0].file_name, std::nullopt) << recorded;
    // The file placed at dir/app/A.hosts must never be the one read.
    EXPECT_EQ(entry_lines(loaded[0]), std::vector<std::string>{"1.1.1.1 plain"}) << recorded;
  }
}

TEST_F(GroupStore, WriteFailuresNameTheGroupAndTheCause) {
  const HostGroup dev = HostGroup::create("Dev");
  // A directory in the group file's place makes the write fail and name Dev.hosts.
  std::filesystem::create_directories(group_file_path(paths, dev) / "inside");
  EXPECT_EQ(write_group_file(paths, dev).error().display(), "Failed to write hosts file: Write Dev.hosts: Is a directory (os error 21)");
  // A manifest that cannot be loaded stops every write with the load's error.
  std::filesystem::create_directories(paths.data_dir() / "manifest.json" / "inside");
  EXPECT_EQ(save_manifest(paths, {dev}).error().display(),
            "Failed to read hosts file: Read manifest.json: Is a directory (os error 21)");
  std::filesystem::remove_all(paths.data_dir() / "manifest.json");

  HostGroup renamed = dev;
  renamed.name = "Prod";
  std::filesystem::create_directories(paths.data_dir() / "Prod.hosts" / "inside");
  // The rename error names both file names, old and new.
  EXPECT_EQ(write_renamed_group_file(paths, renamed, "Old").error().display(),
            "Failed to write hosts file: Rename Old.hosts \u2192 Prod.hosts: Is a directory (os error 21)");

  // The data folder's place is taken by a file: left alone, and every write says why it fails.
  const AppPaths blocked{dir / "blocked", "/sys/hosts"};
  std::filesystem::create_directories(blocked.app_dir);
  // ensure_data_dir accepts and leaves a file that sits where the data folder should be, but
  // writing the manifest into it then fails.
  write_bytes(blocked.data_dir(), "not a folder");
  EXPECT_TRUE(ensure_data_dir(blocked));
  EXPECT_EQ(save_manifest(blocked, {}).error().display(),
            "Failed to write hosts file: Write manifest.json: Not a directory (os error 20)");
  const AppPaths under_file{blocked.data_dir() / "app", "/sys/hosts"};
  // Creating a folder beneath that file fails outright, with the cause given in the error.
  EXPECT_EQ(ensure_data_dir(under_file).error().display(), "Failed to write hosts file: Create data dir: Not a directory (os error 20)");
}

TEST_F(GroupStore, CollidingGroupsKeepFilesOfTheirOwn) {
  // Two pairs collide once sanitized or compared case-insensitively, and a 300-byte name exceeds
  // the 255-byte limit, so three groups need recorded names.
  std::vector<HostGroup> groups{group_with("a:b", {HostEntry::create("1.1.1.1", "colon", "", true)}),
                                group_with("a_b", {HostEntry::create("2.2.2.2", "underscore", "", true)}),
                                group_with("Dev", {HostEntry::create("3.3.3.3", "upper", "", true)}),
                                group_with("dev", {HostEntry::create("4.4.4.4", "lower", "", true)}),
                                group_with(std::string(300, 'L'), {HostEntry::create("5.5.5.5", "long", "", true)})};
  assign_file_names(groups);
  ASSERT_TRUE(save_manifest(paths, groups));
  for (const auto& group : groups) ASSERT_TRUE(write_group_file(paths, group)) << group.name;

  auto loaded = load();
  ASSERT_EQ(loaded.size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(entry_lines(loaded[i]), entry_lines(groups[i])) << i;
    EXPECT_EQ(loaded[i].file_name, groups[i].file_name);
  }
  const std::string manifest = read_bytes(paths.data_dir() / "manifest.json");
  // Only the later group of each colliding pair gets a recorded fileName, and "Dev", being first,
  // keeps its plain name with none recorded.
  EXPECT_NE(manifest.find("\"fileName\": \"a_b~2.hosts\""), std::string::npos);
  EXPECT_NE(manifest.find("\"fileName\": \"dev~2.hosts\""), std::string::npos);
  EXPECT_EQ(manifest.find("\"fileName\": \"Dev"), std::string::npos);
  // Stored file names follow manifest order, and the long group's entry is whatever name it was
  // given.
  EXPECT_EQ(stored_file_names(paths).value(), (std::vector<std::string>{"a_b.hosts", "a_b~2.hosts", "Dev.hosts", "dev~2.hosts",
                                                                        loaded[4].file_name.value()}));
}

}  // namespace
}  // namespace pelko::storage
