// A root core acting for a user reads and writes a hosts path from the settings as that user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "model/host_group.hpp"
#include "storage/hosts_file.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::storage {
namespace {

// The identity every access in these tests acts for; SetUp gives it the users_ folder.
constexpr platform::FileIdentity nobody{65534, 65534};

class HostsFileRights : public ::testing::Test {
 protected:
  void SetUp() override {
    // Changing file owners and acting for another user both need root, so runs without root skip
    // the suite.
    if (::geteuid() != 0) GTEST_SKIP() << "acting for another user needs root";
    ::chmod(dir_.path().c_str(), 0755);
    ::mkdir(users_.c_str(), 0755);
    // With users_ owned by that identity, files placed there count as the user's own, while the
    // temporary folder stays root's.
    ASSERT_EQ(::chown(users_.c_str(), nobody.uid, nobody.gid), 0);
  }

  testing::TempDir dir_;
  std::filesystem::path users_ = dir_ / "users-folder";  // the user's own folder
  // The write lock that apply_hosts holds; each test gets its own with the fixture.
  std::mutex lock_;
};

std::vector<model::HostGroup> one_entry() {
  model::HostGroup group;
  group.enabled = true;
  group.entries.push_back(model::HostEntry::create("10.1.2.3", "rights.test", "", true));
  std::vector<model::HostGroup> groups;
  groups.push_back(std::move(group));
  return groups;
}

// A root file of mode 0640, reached through a link in the user's folder: acting as that identity,
// apply and read must fail and the file keeps its bytes, while only the call without an identity
// reads it.
TEST_F(HostsFileRights, AFileTheUserMayNotWriteIsNeitherReadNorWritten) {
  // Root's own file, where another user placed a link to it in the settings path.
  const auto secret = dir_ / "root-only";
  testing::write_bytes(secret, "root's text\n");
  ::chmod(secret.c_str(), 0640);
  const auto link = users_ / "hosts";
  std::filesystem::create_symlink(secret, link);

  const HostsWriteAccess access{dir_.path(), lock_, nobody};
  const auto applied = apply_hosts(one_entry(), link.string(), access);
  ASSERT_FALSE(applied.has_value());
  EXPECT_NE(applied.error().display().find("Permission denied"), std::string::npos) << applied.error().display();
  EXPECT_EQ(testing::read_bytes(secret), "root's text\n");
  EXPECT_FALSE(read_hosts_text(link.string(), nobody).has_value());
  EXPECT_TRUE(read_hosts_text(link.string()).has_value()) << "root itself may read it";
}

// A file the identity owns is written through, and afterwards still belongs to that identity while
// the process is still root.
TEST_F(HostsFileRights, TheUsersOwnFileIsWrittenAndStaysTheirs) {
  const auto own = users_ / "hosts";
  testing::write_bytes(own, "127.0.0.1 localhost\n");
  ASSERT_EQ(::chown(own.c_str(), nobody.uid, nobody.gid), 0);

  const HostsWriteAccess access{dir_.path(), lock_, nobody};
  const auto applied = apply_hosts(one_entry(), own.string(), access);
  ASSERT_TRUE(applied.has_value()) << applied.error().display();
  EXPECT_NE(testing::read_bytes(own).find("10.1.2.3 rights.test"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(own.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, nobody.uid);
  EXPECT_EQ(::geteuid(), 0u) << "the process keeps its own rights";
}

}  // namespace
}  // namespace pelko::storage
