/*
 * Checks DirectoryLock. Four threads take the lock 200 times each and count how often more than
 * one thread is inside, which must be never. Acquiring the lock on a folder that does not exist
 * must fail.
 */
#include "platform/directory_lock.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace pelko::platform {
namespace {

TEST(DirectoryLock, ExcludesOtherHoldersInTheSameProcess) {
  testing::TempDir dir;
  int inside = 0;
  int overlaps = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto lock = DirectoryLock::acquire(dir.path());
        ASSERT_TRUE(lock);
        // The GCC atomic builtins keep the shared counter exact across threads; a result above 1
        // means another thread still held the lock.
        if (__atomic_add_fetch(&inside, 1, __ATOMIC_SEQ_CST) != 1) __atomic_add_fetch(&overlaps, 1, __ATOMIC_SEQ_CST);
        std::this_thread::yield();
        __atomic_sub_fetch(&inside, 1, __ATOMIC_SEQ_CST);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
}

TEST(DirectoryLock, FailsForAMissingFolder) {
  testing::TempDir dir;
  EXPECT_FALSE(DirectoryLock::acquire(dir / "missing"));
}

}  // namespace
}  // namespace pelko::platform
