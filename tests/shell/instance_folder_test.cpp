/*
 * Tests instance folders. InstanceFolder::make creates an owner-only folder whose name starts with
 * a given prefix, and removes it with its files when the object is destroyed.
 * remove_ended_instance_folders clears the user's folders left by ended instances whose names
 * carry one of the prefixes and that hold only files. A running instance's folder stays, and so do
 * other names, folders holding folders, symbolic links, plain files and another user's folders.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "shell/instance_folder.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;

TEST(InstanceFolder, IsOwnerOnlyAndGoesWithTheFilesInIt) {
  pelko::testing::TempDir parent;
  std::string path;
  {
    auto folder = InstanceFolder::make(parent.path().string(), "app-tray-");
    ASSERT_TRUE(folder) << folder.error();
    path = folder->path();
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("app-tray-"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the permission bits are compared, so 0700 means no access at all for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(fs::path(path) / "icon.png") << "png";
  }
  // Leaving the scope destroyed the folder object, which removed the folder even though it held a
  // file.
  EXPECT_FALSE(fs::exists(path));
}

// The folders a start finds beside its own: ended instances', running ones', and what is not theirs.
struct EndedInstances : ::testing::Test {
  fs::path folder(const std::string& name) {
    fs::create_directory(parent / name);
    std::ofstream(parent / name / "left.so") << "left";
    return parent / name;
  }
  // Both prefixes are swept in one call. A name starting with neither one is left alone.
  void sweep() { remove_ended_instance_folders(parent.path().string(), ::getuid(), {"app-tray-", "app-ext-"}); }

  pelko::testing::TempDir parent, elsewhere;
};

TEST_F(EndedInstances, TheirFoldersGoWhileRunningInstancesFoldersStay) {
  const auto ended_tray = folder("app-tray-Ab12Cd");
  const auto ended_extension = folder("app-ext-Xy34Zw");
  auto running = InstanceFolder::make(parent.path().string(), "app-ext-");
  ASSERT_TRUE(running) << running.error();
  std::ofstream(fs::path(running->path()) / "module.so") << "module";

  sweep();

  EXPECT_FALSE(fs::exists(ended_tray));
  EXPECT_FALSE(fs::exists(ended_extension));
  EXPECT_TRUE(fs::exists(fs::path(running->path()) / "module.so")) << "a running instance's folder was emptied";
}

TEST_F(EndedInstances, WhatIsNotAnInstanceFolderStays) {
  const auto other_name = folder("other-Ab12Cd");
  const auto with_folder = folder("app-tray-Nested");
  fs::create_directory(with_folder / "inner");
  const auto target = elsewhere / "target";
  fs::create_directory(target);
  std::ofstream(target / "kept") << "kept";
  // The link's name matches a prefix and its target holds a file, so a sweep that followed links
  // would delete the kept file.
  fs::create_directory_symlink(target, parent / "app-tray-Linked");
  std::ofstream(parent / "app-ext-File") << "a file";

  sweep();

  EXPECT_TRUE(fs::exists(other_name / "left.so"));
  EXPECT_TRUE(fs::exists(with_folder / "inner")) << "a folder holding a folder is not one an instance makes";
  EXPECT_TRUE(fs::exists(target / "kept")) << "a link was followed";
  EXPECT_TRUE(fs::is_symlink(parent / "app-tray-Linked"));
  EXPECT_TRUE(fs::exists(parent / "app-ext-File"));
}

TEST_F(EndedInstances, AnotherUsersFolderStays) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const auto foreign = folder("app-tray-Foreign");
  // Handing the folder to a different uid makes it another user's, so the sweep run as root must
  // leave it.
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  sweep();
  EXPECT_TRUE(fs::exists(foreign / "left.so"));
}

}  // namespace
}  // namespace pelko::shell
