/*
 * Checks FileLock::acquire, which takes a lock file path and a wait limit. The lock must exclude
 * other threads, give up with a text error once the limit passes, and refuse paths it cannot keep
 * to the current user: a symlink, a folder, a file in a missing folder, or a file owned by another
 * account. A file of the user's own is narrowed to mode 0600. The test with a second account is
 * skipped when no such account is available.
 */
#include "platform/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "support/file_helpers.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::platform {
namespace {

using namespace std::chrono_literals;

// lstat rather than stat, so a link's own mode is read; if the call fails, the zeroed struct fails
// any mode check.
struct stat status_of(const std::filesystem::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

// The lock file is created on first use and must end up readable and writable by its owner only.
TEST(FileLock, ExcludesOtherHoldersInTheSameProcess) {
  testing::TempDir dir;
  int inside = 0;
  int overlaps = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto lock = FileLock::acquire(dir / "config.lock", 10s);
        ASSERT_TRUE(lock);
        if (__atomic_add_fetch(&inside, 1, __ATOMIC_SEQ_CST) != 1) __atomic_add_fetch(&overlaps, 1, __ATOMIC_SEQ_CST);
        std::this_thread::yield();
        __atomic_sub_fetch(&inside, 1, __ATOMIC_SEQ_CST);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(status_of(dir / "config.lock").st_mode & 07777, 0600u);
}

// The held lock lives only inside this block. The wait must last at least its 300 ms patience but
// well under 3 s, and once the block ends the file is free at once.
TEST(FileLock, AWaitForAHeldLockEndsInAnErrorAfterItsPatience) {
  testing::TempDir dir;
  const auto file = dir / "config.lock";
  {
    auto held = FileLock::acquire(file, 0ms);
    ASSERT_TRUE(held);
    const auto start = std::chrono::steady_clock::now();
    const auto waited = FileLock::acquire(file, 300ms);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error().text(), file.string() + " stayed locked; gave up waiting after 300 ms");
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
  }
  EXPECT_TRUE(FileLock::acquire(file, 0ms));
}

TEST(FileLock, RefusesWhatItCannotKeepToItsOwnUser) {
  testing::TempDir dir;
  EXPECT_FALSE(FileLock::acquire(dir / "missing" / "config.lock", 0ms));

  testing::write_bytes(dir / "someone-else's", "kept");
  std::filesystem::create_symlink(dir / "someone-else's", dir / "linked.lock");
  // A symlink must be refused with ELOOP, and the file it points to must keep its bytes, so the
  // lock never opens through a link.
  const auto linked = FileLock::acquire(dir / "linked.lock", 0ms);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().code, ELOOP);
  EXPECT_EQ(testing::read_bytes(dir / "someone-else's"), "kept");

  std::filesystem::create_directory(dir / "folder.lock");
  EXPECT_FALSE(FileLock::acquire(dir / "folder.lock", 0ms));

  // One of this user's own, made with wider rights, is narrowed.
  testing::write_bytes(dir / "wide.lock", "");
  ::chmod((dir / "wide.lock").c_str(), 0644);
  EXPECT_TRUE(FileLock::acquire(dir / "wide.lock", 0ms));
  EXPECT_EQ(status_of(dir / "wide.lock").st_mode & 07777, 0600u);
}

// Another account locks whatever it can open in the folder, then the program takes its lock.
TEST(FileLock, AnotherAccountCanNeitherHoldNorTakeOverTheLock) {
  // Needs a second account to run the helper process and to own the planted file.
  if (const auto reason = testing::other_user_unavailable()) GTEST_SKIP() << *reason;
  testing::TempDir dir;
  const auto file = dir / "config.lock";
  // The first acquire leaves the file at mode 0600, which is why the other account's read-only
  // open below is expected to be refused.
  ASSERT_TRUE(FileLock::acquire(file, 0ms));  // as the program leaves it after its first use

  // The Python helper, running as the other account, tries a non-blocking exclusive flock on the
  // folder and on the lock file and prints which ones it got. It then sleeps while holding them,
  // so the acquire below runs while the folder is held by the other account.
  testing::OtherUserProcess other({"/usr/bin/python3", "-c", R"(
import fcntl, os, sys, time
held = []
for path in sys.argv[1:]:
    try:
        fd = os.open(path, os.O_RDONLY)
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held.append(path)
    except OSError as error:
        print("refused", path, error.strerror)
print("holding", *held, flush=True)
time.sleep(60)
)", dir.path().string(), file.string()});
  ASSERT_TRUE(other.wait_for_output("holding")) << other.output();
  EXPECT_NE(other.output().find("refused " + file.string() + " Permission denied"), std::string::npos) << other.output();
  // The program still gets its own lock, within one second, while the helper holds the folder.
  EXPECT_TRUE(FileLock::acquire(file, 1s));

  const auto planted = dir / "planted.lock";
  testing::write_bytes(planted, "");
  // A ready-made lock file owned by the other account must be refused outright, neither used nor
  // narrowed.
  ASSERT_EQ(::chown(planted.c_str(), testing::other_uid, testing::other_gid), 0);
  const auto refused = FileLock::acquire(planted, 0ms);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), planted.string() + " belongs to another user");
}

}  // namespace
}  // namespace pelko::platform
