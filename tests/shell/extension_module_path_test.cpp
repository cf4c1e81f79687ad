/*
 * Checks how extension_module_path picks the folder of an extension module. A folder of the
 * extension name beside the executable wins, as it does in the build tree. Otherwise the installed
 * host folder is used, reached from the executable's folder. A plain file with the folder's name
 * does not count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/extension_module_path.hpp"
#include "support/temp_dir.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;

struct InstalledLayout : ::testing::Test {
  void SetUp() override {
    fs::create_directories(bin);
    fs::create_directories(root / "libexec/pelko-hosts/web-extensions");
  }
  // The expected paths hold no `..`, so the result comes back with the relative part already
  // folded into root.
  fs::path found() const { return extension_module_path(bin, "../libexec/pelko-hosts", "web-extensions", "libm.so"); }

  pelko::testing::TempDir root;
  fs::path bin = root / "bin";
};

TEST_F(InstalledLayout, WithoutAFolderBesideTheExecutableTheInstalledOneIsUsed) {
  EXPECT_EQ(found(), root / "libexec/pelko-hosts/web-extensions/libm.so");
}

TEST_F(InstalledLayout, AFolderBesideTheExecutableWinsAsInTheBuildTree) {
  fs::create_directory(bin / "web-extensions");
  EXPECT_EQ(found(), bin / "web-extensions/libm.so");
}

TEST_F(InstalledLayout, AFileNamedLikeTheFolderBesideTheExecutableIsNotTakenForIt) {
  std::ofstream(bin / "web-extensions") << "not a folder";
  EXPECT_EQ(found(), root / "libexec/pelko-hosts/web-extensions/libm.so");
}

}  // namespace
}  // namespace pelko::shell
