/*
 * Tests the file helpers: whole-file reads, an atomic write that stages a temporary file and
 * renames it over the target, replace_file for the hosts file, copying, and folder, rename and
 * remove operations. FileFaults injects faults into these helpers: a cap on free space, a refused
 * rename onto a given path, and a hook called while a file in a folder is being written. Across
 * the tests, a target must end with either its old or its new content, never a cut file, and no
 * '.pelko-' temporary may stay behind. New files must never be open to writing by group or others,
 * and a link at a copy's target must not be written through.
 */
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_faults.hpp"
#include "support/file_helpers.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"

namespace pelko::platform {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// read_file returns raw bytes; read_text_file also checks UTF-8 and fails with a fixed message on
// the stray 0xFF byte.
TEST(Files, ReadsWholeFileAndRefusesNonUtf8Text) {
  TempDir dir;
  write_bytes(dir / "ok", "a\xC3\xA9\n");
  write_bytes(dir / "bad", "a\xFF");
  EXPECT_EQ(read_text_file(dir / "ok").value(), "a\xC3\xA9\n");
  EXPECT_EQ(read_file(dir / "bad").value(), "a\xFF");
  ASSERT_FALSE(read_text_file(dir / "bad"));
  EXPECT_EQ(read_text_file(dir / "bad").error().text(), "stream did not contain valid UTF-8");
}

// The error text is the system message followed by the number in parentheses, and the code field
// holds the errno, as EISDIR shows for reading a folder.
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

// A shorter text replaces a longer one whole, and the old file's 0600 mode carries over. Only one
// entry remains in the folder, so the staged temporary was renamed into place rather than left
// behind.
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

// Renaming a file over a folder fails, so the write reports an error, the folder survives, and the
// staged temporary is removed, leaving one entry. A target inside a missing folder fails as well.
TEST(Files, FailedAtomicWriteKeepsTheOldFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "target");  // a folder cannot be renamed over
  EXPECT_FALSE(write_file_atomic(dir / "target", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_FALSE(write_file_atomic(dir / "missing" / "file", "x"));
}

// stat follows links, so these checks see the mode and inode of the file a link leads to; if the
// call fails, the fields stay zero.
struct stat status_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Through the symlink hosts, a new file replaces real-hosts: the link stays, the target's inode
// changes, its 0640 mode carries over, and the folder holds only the link and the target
// afterwards. A path that does not exist yet is simply created.
TEST(Files, ReplaceFollowsALinkAndReplacesItsTargetWithModeKept) {
  TempDir dir;
  write_bytes(dir / "real-hosts", "first version, the longer one");
  ::chmod((dir / "real-hosts").c_str(), 0640);
  std::filesystem::create_symlink(dir / "real-hosts", dir / "hosts");
  const ino_t before = status_of(dir / "real-hosts").st_ino;

  ASSERT_TRUE(replace_file(dir / "hosts", "second", dir.path()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "hosts"));
  EXPECT_EQ(read_bytes(dir / "real-hosts"), "second");
  EXPECT_NE(status_of(dir / "real-hosts").st_ino, before);  // a new file took the old one's place whole
  EXPECT_EQ(status_of(dir / "real-hosts").st_mode & 0777, 0640u);
  EXPECT_EQ(entries_in(dir.path()), 2u);

  ASSERT_TRUE(replace_file(dir / "new-hosts", "created", dir.path()));
  EXPECT_EQ(read_bytes(dir / "new-hosts"), "created");
}

// A nearly full disk, with the file renamed over as usual and with a file
// that cannot be renamed over (a mount point): the write fails and the file
// keeps every previous byte; nothing temporary stays behind.
TEST(Files, AFullDiskNeverCutsAReplacedFile) {
  // A free_bytes of 100 cannot hold the 4096-byte text at all. new_text.size() + 100 lets the
  // staged copy fit but leaves no room to write the text over the old file in place, which is the
  // route a refused rename takes.
  const std::string old_text = "127.0.0.1 localhost\n10.0.0.1 old\n";
  const std::string new_text(4096, 'x');
  struct Case {
    std::string label;
    bool mount_point;
    std::size_t free_bytes;
  };
  const Case cases[] = {
      {"renamed, no room for the text", false, 100},
      {"mount point, no room to stage the text", true, 100},
      {"mount point, staged but no room to grow the file", true, new_text.size() + 100},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_bytes(dir / "hosts", old_text);
    FileFaults faults;
    faults.limit_space(dir.path(), c.free_bytes);
    // EBUSY is the error a rename onto a mount point gives, so replace_file falls back to its
    // in-place route.
    if (c.mount_point) faults.refuse_rename_onto(dir / "hosts", EBUSY);
    const auto written = replace_file(dir / "hosts", new_text, dir.path());
    ASSERT_FALSE(written) << c.label;
    EXPECT_EQ(written.error().text(), "No space left on device (os error 28)") << c.label;
    EXPECT_EQ(read_bytes(dir / "hosts"), old_text) << c.label;
    EXPECT_EQ(entries_in(dir.path()), 1u) << c.label;
  }
}

// With the rename refused, the text is still staged first and then written over the original in
// place, so the inode stays the same; the staged copy is removed afterwards, leaving one entry.
TEST(Files, AMountPointIsWrittenInPlaceOnceTheTextIsStaged) {
  TempDir dir;
  write_bytes(dir / "hosts", "a longer first version of the file");
  const ino_t before = status_of(dir / "hosts").st_ino;
  FileFaults faults;
  faults.refuse_rename_onto(dir / "hosts", EBUSY);
  ASSERT_TRUE(replace_file(dir / "hosts", "second", dir.path()));
  EXPECT_EQ(read_bytes(dir / "hosts"), "second");
  EXPECT_EQ(status_of(dir / "hosts").st_ino, before);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

// A symlink at the destination is replaced by a regular file instead of being followed, so the
// file it pointed to is untouched; the copy takes the source's 0640 mode.
TEST(Files, CopyReplacesALinkAtTheTargetInsteadOfWritingThroughIt) {
  TempDir dir;
  write_bytes(dir / "hosts", "from hosts");
  ::chmod((dir / "hosts").c_str(), 0640);
  write_bytes(dir / "other", "someone else's file");
  std::filesystem::create_symlink(dir / "other", dir / "hosts.bak");
  ASSERT_TRUE(copy_file_content(dir / "hosts", dir / "hosts.bak"));
  EXPECT_EQ(read_bytes(dir / "other"), "someone else's file");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "hosts.bak"));
  EXPECT_EQ(read_bytes(dir / "hosts.bak"), "from hosts");
  EXPECT_EQ(status_of(dir / "hosts.bak").st_mode & 0777, 0640u);
}

// With 1000 bytes free in backups, a 4096-byte copy fails with ENOSPC and leaves no partial or
// temporary file. A missing source fails before anything is created.
TEST(Files, AFailedCopyLeavesNoPartOfItBehind) {
  TempDir dir;
  std::filesystem::create_directory(dir / "backups");
  write_bytes(dir / "hosts", std::string(4096, 'h'));
  FileFaults faults;
  faults.limit_space(dir / "backups", 1000);
  const auto copied = copy_file_content(dir / "hosts", dir / "backups" / "hosts_1.bak");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().code, ENOSPC);
  EXPECT_EQ(entries_in(dir / "backups"), 0u);
  EXPECT_FALSE(copy_file_content(dir / "missing", dir / "backups" / "hosts_2.bak"));
  EXPECT_EQ(entries_in(dir / "backups"), 0u);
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
  // A link to the FIFO is refused too, while a link to a regular file reads normally, so the type
  // check applies to the file the link leads to.
  std::filesystem::create_symlink(dir / "fifo", dir / "link");
  EXPECT_FALSE(read_file(dir / "link"));
  write_bytes(dir / "plain", "text");
  std::filesystem::create_symlink(dir / "plain", dir / "plain-link");
  EXPECT_EQ(read_file(dir / "plain-link").value(), "text");
}

// Sets the process's umask for the span of a test.
class ScopedUmask {
 public:
  // umask returns the previous mask, which is kept so the destructor can restore it for later
  // tests.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  // A copy would restore the mask a second time.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// Under umask 0, new files' modes are left entirely to the helpers, so the expected table shows
// what the helpers set on their own.
TEST(Files, NothingMadeIsWritableByGroupOrOthersWhateverTheUmask) {
  TempDir dir;
  const ScopedUmask open_to_all(0);
  write_bytes(dir / "open-config.json", "{}");
  write_bytes(dir / "hosts", "127.0.0.1 localhost\n");
  for (const char* name : {"open-config.json", "hosts"}) ::chmod((dir / name).c_str(), 0666);
  std::vector<std::pair<std::filesystem::path, mode_t>> temporary_modes;
  FileFaults faults;
  // Records the mode of each '.pelko-' temporary while it is being written in dir. The four
  // writing calls below each stage one, hence the count of 4, each expected at 0600.
  faults.while_writing_in(dir.path(), [&](const std::filesystem::path& file) {
    if (file.filename().string().starts_with(".pelko-")) temporary_modes.emplace_back(file, status_of(file).st_mode & 07777);
  });

  ASSERT_TRUE(create_directory_tree(dir / "app" / "data"));
  ASSERT_TRUE(write_file_atomic(dir / "new-config.json", "{}"));
  ASSERT_TRUE(write_file_atomic(dir / "open-config.json", "{\"theme\":\"dark\"}"));
  ASSERT_TRUE(copy_file_content(dir / "hosts", dir / "hosts_backup.bak"));
  ASSERT_TRUE(replace_file(dir / "hosts", "10.0.0.1 a.test\n", dir.path()));
  const std::pair<const char*, mode_t> expected[] = {
      {"app", 0755},
      {"app/data", 0755},
      {"new-config.json", 0644},
      {"open-config.json", 0644},  // rewritten: it no longer keeps rights its old copy had
      {"hosts_backup.bak", 0644},
      {"hosts", 0666},  // the hosts file is the system's: it keeps the mode it had
  };
  for (const auto& [name, mode] : expected) EXPECT_EQ(status_of(dir / name).st_mode & 07777, mode) << name;
  ASSERT_EQ(temporary_modes.size(), 4u);
  for (const auto& [file, mode] : temporary_modes) EXPECT_EQ(mode, 0600u) << file << " while it was written";
}

// The hosts file's folder may be writable by its owner, another account, which swaps the
// temporary file for a link to a root-only file while it is written.
TEST(Files, AReplacedFilesOwnerGoesToTheWrittenFileNeverToWhereItsNameLeads) {
  if (const auto reason = testing::other_user_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const auto folder = std::filesystem::canonical(dir.path()) / "etc";
  std::filesystem::create_directory(folder);
  write_bytes(folder / "hosts", "127.0.0.1 localhost\n");
  write_bytes(dir / "secret", "root only");
  ::chmod((dir / "secret").c_str(), 0600);
  // The folder and the hosts file are owned by the other account, with hosts at 0640, so the
  // folder is writable by an account other than the one running the test.
  for (const auto& owned : {folder, folder / "hosts"}) {
    ASSERT_EQ(::chown(owned.c_str(), testing::other_uid, testing::other_gid), 0);
  }
  ::chmod((folder / "hosts").c_str(), 0640);

  // The written file must carry the old file's owner, group and 0640 mode, not those of the
  // process that wrote it.
  ASSERT_TRUE(replace_file(folder / "hosts", "10.0.0.1 first.test\n", dir.path()));
  EXPECT_EQ(read_bytes(folder / "hosts"), "10.0.0.1 first.test\n");
  EXPECT_EQ(status_of(folder / "hosts").st_uid, testing::other_uid);
  EXPECT_EQ(status_of(folder / "hosts").st_gid, testing::other_gid);
  EXPECT_EQ(status_of(folder / "hosts").st_mode & 07777, 0640u);

  FileFaults faults;
  int swaps = 0;
  // On the first write in the folder only, the other account swaps the temporary for a link to the
  // root-only secret. The result of replace_file is ignored, since only the secret's state
  // matters.
  faults.while_writing_in(folder, [&](const std::filesystem::path& file) {
    if (swaps++ > 0) return;
    testing::OtherUserProcess swap({"/bin/ln", "-sfn", (dir / "secret").string(), file.string()});
    EXPECT_EQ(swap.wait_for_exit(), 0) << swap.output();
  });
  (void)replace_file(folder / "hosts", "10.0.0.1 second.test\n", dir.path());
  EXPECT_EQ(swaps, 1);
  // The secret must keep root ownership, mode 0600 and its bytes, so no owner or mode change was
  // made by following the swapped name.
  EXPECT_EQ(status_of(dir / "secret").st_uid, 0u);
  EXPECT_EQ(status_of(dir / "secret").st_mode & 07777, 0600u);
  EXPECT_EQ(read_bytes(dir / "secret"), "root only");
}

// Making the same tree twice succeeds both times, rename moves a file across folders, and removing
// a file a second time fails because it is already gone.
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
