/*
 * Tests ExtensionFolder::with_copy_of, which copies one module file into a new owner-only folder
 * under a given temporary root and removes that folder when the object is destroyed. The fixture
 * builds a web-extensions folder holding the module and a second library beside it. The tests
 * check that only the named module is copied. They also check that modules others can change,
 * links, missing files and files owned by another user are refused, and that a refusal leaves
 * nothing behind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/extension_folder.hpp"
#include "support/as_other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;

struct ExtensionModule : ::testing::Test {
  void SetUp() override {
    fs::create_directory(beside);
    std::ofstream(module, std::ios::binary) << module_bytes;
    ::chmod(module.c_str(), 0755);
    // A second library beside the module, which must not be copied.
    std::ofstream(beside / "libplanted.so") << "planted";
  }
  std::expected<ExtensionFolder, std::string> copy() const {
    // Passes the test's own uid as the expected owner and the temporary TempDir as the folder
    // root.
    return ExtensionFolder::with_copy_of(module.string(), ::getuid(), temporary.path().string());
  }

  // Eleven bytes starting with the ELF magic byte. The length is given explicitly, and the copy is
  // compared byte for byte.
  const std::string module_bytes = std::string("\x7f" "ELF module", 11);
  pelko::testing::TempDir root, temporary;
  // Declared after root, so root exists before beside and module are built from its path.
  fs::path beside = root / "web-extensions", module = beside / "libreply.so";
};

TEST_F(ExtensionModule, OnlyTheOwnModuleIsCopiedIntoAnOwnerOnlyFolderThatGoesWithIt) {
  std::string folder_path;
  {
    // The folder lives only inside this block; once the ExtensionFolder is destroyed, its path
    // must be gone.
    const auto folder = copy();
    ASSERT_TRUE(folder) << folder.error();
    folder_path = folder->path();
    struct stat info {};
    ASSERT_EQ(::stat(folder_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_path)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"libreply.so"}) << "only the module by its name";
    std::ifstream copied(fs::path(folder_path) / "libreply.so", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), module_bytes);
  }
  EXPECT_FALSE(fs::exists(folder_path)) << "the folder outlived the application";
}

TEST_F(ExtensionModule, AModuleOthersMayChangeOrThatIsALinkIsRefused) {
  struct Case {
    const char* what;
    mode_t mode;
    const char* error;
  };
  // Modes 0775 and 0757 give write permission to the group or to others; either one is enough for
  // a refusal.
  for (const auto& c : {Case{"group-writable", 0775, "may be changed by other users"},
                        Case{"world-writable", 0757, "may be changed by other users"}}) {
    ::chmod(module.c_str(), c.mode);
    const auto refused = copy();
    ASSERT_FALSE(refused) << c.what << " was copied";
    EXPECT_NE(refused.error().find(c.error), std::string::npos) << c.what << ": " << refused.error();
  }
  ::chmod(module.c_str(), 0755);
  // The module path becomes a symlink to the real file. with_copy_of must not follow it, even
  // though the target itself would be acceptable.
  fs::rename(module, root / "real.so");
  fs::create_symlink(root / "real.so", module);
  const auto link = copy();
  ASSERT_FALSE(link) << "a link was followed";
  fs::remove(module);
  const auto missing = copy();
  ASSERT_FALSE(missing) << "a missing module was copied";
  // Each refused attempt must leave the temporary root empty.
  EXPECT_TRUE(fs::is_empty(temporary.path())) << "a refused module left a folder behind";
}

TEST_F(ExtensionModule, AModuleOfAnotherUserIsRefusedOneOfRootIsTaken) {
  // Changing a file's owner to another user needs root, so the test is skipped without it.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to give the module to another user";
  ::chown(module.c_str(), pelko::testing::nobody_uid, pelko::testing::nobody_uid);
  const auto foreign = copy();
  ASSERT_FALSE(foreign) << "a module of another user was copied";
  EXPECT_NE(foreign.error().find("belongs to another user"), std::string::npos) << foreign.error();
  ::chown(module.c_str(), 0, 0);
  // As a user other than root, a module installed by root is the program's own.
  const int status = pelko::testing::as_other_user([&] {
    // Runs as nobody, with nobody's uid as the expected owner, yet a root-owned module is
    // accepted. The returned value becomes the exit status checked below.
    const auto taken = ExtensionFolder::with_copy_of(module.string(), pelko::testing::nobody_uid, "/tmp");
    return taken ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pelko::shell
