/*
 * Checks reading and applying a hosts file in a fresh temporary folder: a missing file, copies to
 * path plus ".bak" only on a change, links kept, an empty path, a byte order mark, failures before
 * the write, and many writers at once. The fixture shares one mutex through HostsWriteAccess, and
 * its apply reduces each result to the changed flag or the error.
 */
#include "storage/hosts_file.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::storage {
namespace {

using model::HostEntry;
using model::HostGroup;
using testing::read_bytes;
using testing::write_bytes;

// One group of the given name, with a single enabled entry for example.test at the given address.
std::vector<HostGroup> list_of(std::string_view name, std::string_view ip) {
  HostGroup group = HostGroup::create(name);
  group.entries = {HostEntry::create(ip, "example.test", "", true)};
  return {group};
}

class HostsFile : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::string hosts = (dir / "hosts").string();
  std::string backup = hosts + ".bak";
  std::mutex write_lock;
  HostsWriteAccess access{dir.path(), write_lock};

  model::HostsResult<bool> apply(const std::vector<HostGroup>& groups, const std::string& path) {
    auto applied = apply_hosts(groups, path, access);
    if (!applied) return std::unexpected(applied.error());
    return applied->changed;
  }
  model::HostsResult<bool> apply(const std::vector<HostGroup>& groups) { return apply(groups, hosts); }
};

// With nothing to copy, the first apply writes the rendering and leaves no backup; a null first
// path makes the load read the second one.
TEST_F(HostsFile, MissingFileIsWrittenWithoutACopy) {
  EXPECT_EQ(load_hosts_file(hosts, "/elsewhere").error().display(), "Failed to read hosts file: Hosts file not found: " + hosts);
  const auto groups = list_of("Dev", "10.0.0.1");
  EXPECT_EQ(apply(groups), true);
  EXPECT_EQ(read_bytes(hosts), parser::render_hosts(groups));
  EXPECT_FALSE(platform::path_exists(backup));
  EXPECT_EQ(std::string(load_hosts_file(std::nullopt, hosts).value().at(0).entries.at(0).ip()), "10.0.0.1");
}

// Each changing apply first copies the current text to the backup; the third apply renders the
// same text, reports false and leaves the planted backup alone.
TEST_F(HostsFile, OnlyChangedTextsAreCopiedAndWritten) {
  const auto first = list_of("A", "10.0.0.1");
  const auto second = list_of("B", "10.0.0.2");
  write_bytes(hosts, "original");

  EXPECT_EQ(apply(first), true);
  EXPECT_EQ(read_bytes(backup), "original");
  EXPECT_EQ(apply(second), true);
  EXPECT_EQ(read_bytes(backup), parser::render_hosts(first));
  EXPECT_EQ(read_bytes(hosts), parser::render_hosts(second));

  write_bytes(backup, "untouched");
  EXPECT_EQ(apply(second), false);
  EXPECT_EQ(read_bytes(backup), "untouched");
}

// The rendering goes into the link's target, and the link itself stays in place.
TEST_F(HostsFile, LinksStayLinks) {
  const std::string target = (dir / "real-hosts").string();
  write_bytes(target, "old");
  std::filesystem::create_symlink(target, hosts);
  ASSERT_EQ(apply(list_of("A", "10.0.0.1")), true);
  EXPECT_TRUE(std::filesystem::is_symlink(hosts));
  EXPECT_EQ(read_bytes(target), parser::render_hosts(list_of("A", "10.0.0.1")));
}

// The empty path shows as nothing before the colon in both messages.
TEST_F(HostsFile, EmptyPathFailsOnReadAndWrite) {
  EXPECT_EQ(load_hosts_file(std::string(), "/elsewhere").error().display(), "Failed to read hosts file: Hosts file not found: ");
  const auto failed = apply(list_of("A", "1.1.1.1"), "");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind(), model::HostsError::Kind::WriteHostsFile);
  EXPECT_EQ(failed.error().detail(), ": No such file or directory (os error 2)");
}

// The bytes EF BB BF are skipped when parsing, the rewrite holds only the rendering, and the
// backup keeps the original bytes with them.
TEST_F(HostsFile, ByteOrderMarkIsSkippedOnReadAndDroppedOnWrite) {
  write_bytes(hosts, "\xEF\xBB\xBF" "127.0.0.1 first\n10.0.0.1 second");
  const auto groups = load_hosts_file(hosts, "").value();
  ASSERT_EQ(groups.at(0).entries.size(), 2u);
  EXPECT_EQ(std::string(groups[0].entries[0].ip()), "127.0.0.1");
  EXPECT_EQ(std::string(groups[0].entries[0].hostname()), "first");
  ASSERT_EQ(apply(groups), true);
  EXPECT_EQ(read_bytes(hosts), parser::render_hosts(groups));
  EXPECT_EQ(read_bytes(backup), "\xEF\xBB\xBF" "127.0.0.1 first\n10.0.0.1 second");
}

// Invalid UTF-8 stops apply at the read, before any backup; a folder at the backup path stops it
// before the write, so the file keeps "fine".
TEST_F(HostsFile, FailuresBeforeTheWriteLeaveTheFileAlone) {
  write_bytes(hosts, "bad \xFF bytes");
  EXPECT_EQ(load_hosts_file(hosts, "").error().display(),
            "Failed to read hosts file: " + hosts + ": stream did not contain valid UTF-8");
  EXPECT_EQ(apply(list_of("A", "1.1.1.1")).error().display(),
            "Failed to read hosts file: " + hosts + ": stream did not contain valid UTF-8");
  EXPECT_FALSE(platform::path_exists(backup));

  write_bytes(hosts, "fine");
  std::filesystem::create_directories(std::filesystem::path(backup) / "inside");
  EXPECT_EQ(apply(list_of("A", "1.1.1.1")).error().display(),
            "Failed to write hosts file: Backup failed: " + backup + ": Is a directory (os error 21)");
  EXPECT_EQ(read_bytes(hosts), "fine");

  const std::string nowhere = (dir / "missing" / "hosts").string();
  EXPECT_EQ(apply(list_of("A", "1.1.1.1"), nowhere).error().display(),
            "Failed to write hosts file: " + nowhere + ": No such file or directory (os error 2)");
}

// Many writers at once, and a reader that takes the same lock (as a restore
// does): whoever holds the lock sees the file and its copy each hold one whole rendering.
TEST_F(HostsFile, ConcurrentAppliesNeverInterleave) {
  constexpr int writers = 8;
  constexpr int rounds = 20;
  std::vector<std::vector<HostGroup>> lists;
  std::set<std::string> renderings;
  for (int i = 0; i < writers; ++i) {
    auto list = list_of("Writer" + std::to_string(i), "10.0.0." + std::to_string(i));
    // 2000 more entries per list; the writer index in each address keeps the eight renderings
    // distinct, and renderings holds every whole text a file may contain.
    for (int n = 0; n < 2000; ++n) list[0].entries.push_back(HostEntry::create("10.1.0." + std::to_string(i), "h" + std::to_string(n), "", true));
    renderings.insert(parser::render_hosts(list));
    lists.push_back(std::move(list));
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < writers; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < rounds; ++round) {
        // Thread i starts at list i and steps on each round, e.g. thread 3 in round 6 applies list
        // 1.
        auto applied = apply(lists[(i + round) % writers]);
        EXPECT_TRUE(applied) << applied.error().display();
      }
    });
  }
  std::atomic<bool> running = true;
  std::thread observer([&] {
    while (running) {
      // Holding the writers' lock, the observer must never see a partial or mixed file or backup.
      std::lock_guard hold(write_lock);
      for (const auto& file : {hosts, backup}) {
        if (platform::path_exists(file)) {
          EXPECT_TRUE(renderings.contains(read_bytes(file))) << file;
        }
      }
    }
  });
  for (auto& thread : threads) thread.join();
  running = false;
  observer.join();
  const std::string last = read_bytes(hosts);
  const std::string previous = read_bytes(backup);
  EXPECT_TRUE(renderings.contains(last));
  EXPECT_TRUE(renderings.contains(previous));
  // A copy is made only when the text changes, so the backup holds the text before the last change
  // and cannot equal the current one.
  EXPECT_NE(last, previous);
}

}  // namespace
}  // namespace pelko::storage
