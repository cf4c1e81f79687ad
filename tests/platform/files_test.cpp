#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::platform {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(Files, ReadsWholeFileAndRefusesNonUtf8Text) {
  TempDir dir;
  write_bytes(dir / "ok", "a\xC3\xA9\n");
  write_bytes(dir / "bad", "a\xFF");
  EXPECT_EQ(read_text_file(dir / "ok").value(), "a\xC3\xA9\n");
  EXPECT_EQ(read_file(dir / "bad").value(), "a\xFF");
  ASSERT_FALSE(read_text_file(dir / "bad"));
  EXPECT_EQ(read_text_file(dir / "bad").error().text(), "stream did not contain valid UTF-8");
}

TEST(Files, ErrorsCarryTheSystemMessageAndCode) {
  TempDir dir;
  const auto missing = read_file(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
  const auto folder = read_file(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, EISDIR);
  EXPECT_FALSE(path_exists(dir / "missing"));
  EXPECT_TRUE(path_exists(dir.path()));
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  write_bytes(dir / "config.json", "old content that is longer");
  ::chmod((dir / "config.json").c_str(), 0600);
  ASSERT_TRUE(write_file_atomic(dir / "config.json", "new"));
  EXPECT_EQ(read_bytes(dir / "config.json"), "new");
  struct stat info;
  ASSERT_EQ(::stat((dir / "config.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, FailedAtomicWriteKeepsTheOldFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "target");  // a folder cannot be renamed over
  EXPECT_FALSE(write_file_atomic(dir / "target", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_FALSE(write_file_atomic(dir / "missing" / "file", "x"));
}

TEST(Files, InPlaceWriteAndCopyKeepTheInode) {
  TempDir dir;
  write_bytes(dir / "hosts", "first version");
  struct stat before, after;
  ::stat((dir / "hosts").c_str(), &before);
  ASSERT_TRUE(write_file_in_place(dir / "hosts", "second"));
  write_bytes(dir / "backup", "from backup");
  ::chmod((dir / "backup").c_str(), 0640);
  ASSERT_TRUE(copy_file_content(dir / "backup", dir / "hosts"));
  ::stat((dir / "hosts").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(read_bytes(dir / "hosts"), "from backup");
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  EXPECT_FALSE(copy_file_content(dir / "missing", dir / "hosts"));
  EXPECT_EQ(read_bytes(dir / "hosts"), "from backup");
}

// A FIFO would block the reader until someone writes to it, a device may never end.
TEST(Files, OnlyRegularFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const auto& path : {dir / "fifo", std::filesystem::path("/dev/zero")}) {
    const auto read = read_file(path);
    ASSERT_FALSE(read) << path;
    EXPECT_EQ(read.error().text(), "not a regular file") << path;
  }
  std::filesystem::create_symlink(dir / "fifo", dir / "link");
  EXPECT_FALSE(read_file(dir / "link"));
  write_bytes(dir / "plain", "text");
  std::filesystem::create_symlink(dir / "plain", dir / "plain-link");
  EXPECT_EQ(read_file(dir / "plain-link").value(), "text");
}

TEST(Files, CreateRenameRemove) {
  TempDir dir;
  ASSERT_TRUE(create_directory_tree(dir / "a" / "b"));
  ASSERT_TRUE(create_directory_tree(dir / "a" / "b"));
  write_bytes(dir / "a" / "b" / "x", "1");
  ASSERT_TRUE(rename_file(dir / "a" / "b" / "x", dir / "a" / "y"));
  EXPECT_EQ(read_bytes(dir / "a" / "y"), "1");
  ASSERT_TRUE(remove_file(dir / "a" / "y"));
  EXPECT_FALSE(remove_file(dir / "a" / "y"));
}

}  // namespace
}  // namespace pelko::platform
