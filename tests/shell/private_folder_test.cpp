/*
 * Tests open_private_folder. It takes the first of three parents (user runtime, root-only system,
 * shared temporary) where only the user may create entries. There it opens or creates an
 * owner-only folder named after the application, with the uid appended in the shared parent. It
 * refuses a folder others may open, a symbolic link, and a folder another user owns. The fixture
 * gives each parent the mode that decides whether it is chosen.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/private_folder.hpp"
#include "support/as_other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;
using pelko::testing::as_other_user;
using pelko::testing::nobody_uid;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  // lstat keeps a link from reporting its target's mode. 07777 keeps special bits such as sticky,
  // and a missing path gives 0.
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A user runtime folder, a root-only system folder and a shared temporary folder, made fresh.
struct PrivateFolder : ::testing::Test {
  void SetUp() override {
    // 0700 keeps the runtime parent private, 0755 lets only its owner write the system parent, and
    // 01777 lets everyone write the shared parent, with the sticky bit set.
    for (const auto& [path, mode] : {std::pair{runtime, 0700}, {system, 0755}, {shared, 01777}}) {
      fs::create_directory(path);
      ::chmod(path.c_str(), static_cast<mode_t>(mode));
    }
  }
  FolderParents parents() const { return {runtime.string(), system.string(), shared.string()}; }

  pelko::testing::TempDir root;
  fs::path runtime = root / "runtime", system = root / "run", shared = root / "tmp";
  unsigned uid = ::getuid();
};

TEST_F(PrivateFolder, IsMadeOwnerOnlyInTheFirstParentWhereOnlyTheUserCreatesEntries) {
  const auto old_mask = ::umask(0);  // created owner-only whatever the umask
  const auto opened = open_private_folder("app", uid, parents());
  ::umask(old_mask);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(*opened, (runtime / "app").string());
  EXPECT_EQ(mode_of(*opened), 0700u);
  // A second call finds the folder already there and returns the same path instead of failing.
  const auto again = open_private_folder("app", uid, parents());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *opened);

  // A runtime folder that others may write, or none, hands on to the next parent.
  ::chmod(runtime.c_str(), 0777);
  auto fallback = parents();
  const auto from_system = open_private_folder("app", uid, fallback);
  ASSERT_TRUE(from_system) << from_system.error();
  EXPECT_EQ(*from_system, (system / "app").string());
  // With no runtime path and the system parent group-writable, only the shared parent remains,
  // where the uid is added to the name.
  fallback.user_runtime.clear();
  ::chmod(system.c_str(), 0775);
  const auto from_shared = open_private_folder("app", uid, fallback);
  ASSERT_TRUE(from_shared) << from_shared.error();
  EXPECT_EQ(*from_shared, (shared / ("app-" + std::to_string(uid))).string());
  EXPECT_EQ(mode_of(*from_shared), 0700u);
}

TEST_F(PrivateFolder, RefusesAFolderThatOthersMayOpenOrThatIsALink) {
  const auto own = shared / ("app-" + std::to_string(uid));
  const FolderParents only_shared{"", "", shared.string()};
  fs::create_directory(own);
  ::chmod(own.c_str(), 0750);
  // A mode of 0750 lets the group open the folder, which is enough for a refusal, and the refused
  // folder's mode is left unchanged.
  const auto group_readable = open_private_folder("app", uid, only_shared);
  ASSERT_FALSE(group_readable) << "used " << *group_readable;
  EXPECT_NE(group_readable.error().find("may be opened by other users"), std::string::npos) << group_readable.error();
  EXPECT_EQ(mode_of(own), 0750u) << "a refused folder was changed";

  fs::remove(own);
  fs::create_directory(root / "elsewhere");
  ::chmod((root / "elsewhere").c_str(), 0700);
  // A link to an owner-only folder is still refused, because the path itself is not a folder.
  fs::create_directory_symlink(root / "elsewhere", own);
  const auto link = open_private_folder("app", uid, only_shared);
  ASSERT_FALSE(link) << "used " << *link;
  EXPECT_NE(link.error().find("is not a folder"), std::string::npos) << link.error();
}

TEST_F(PrivateFolder, AFolderAnotherUserMadeFirstIsRefusedAndTheRootOnlyParentCannotBeTaken) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Another user takes the names first wherever it may create entries.
  const int status = as_other_user([&] {
    // In the sticky shared parent the other user can take root's name, but it cannot create
    // entries in the system parent.
    const bool shared_taken = ::mkdir((shared / "app-0").c_str(), 0700) == 0;
    const bool system_refused = ::mkdir((system / "app").c_str(), 0700) != 0;
    return shared_taken && system_refused ? 0 : 1;
  });
  ASSERT_EQ(status, 0);
  // Root's name in the shared parent belongs to another user, so the call fails instead of using
  // it.
  const auto squatted = open_private_folder("app", 0, {"", "", shared.string()});
  ASSERT_FALSE(squatted) << "used " << *squatted;
  EXPECT_NE(squatted.error().find("belongs to another user"), std::string::npos) << squatted.error();
  // Root's own parent is out of its reach, so root always has a folder.
  const auto for_root = open_private_folder("app", 0, {"", system.string(), shared.string()});
  ASSERT_TRUE(for_root) << for_root.error();
  EXPECT_EQ(*for_root, (system / "app").string());

  // A runtime folder of another user is not this user's.
  ::chown(runtime.c_str(), nobody_uid, nobody_uid);
  // The runtime parent now belongs to another uid, so it is skipped for uid 0 and the system
  // parent is chosen.
  const auto foreign_runtime = open_private_folder("app", 0, parents());
  ASSERT_TRUE(foreign_runtime) << foreign_runtime.error();
  EXPECT_EQ(*foreign_runtime, (system / "app").string());
}

}  // namespace
}  // namespace pelko::shell
