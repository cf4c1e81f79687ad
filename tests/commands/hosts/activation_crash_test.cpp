// A real kill (strace's fault injection) at every rename and every write of a
// start-up load followed by an activation, then a restart: a renamed hosts
// file is never cut, the next load leaves the file agreeing with the active
// group whatever the cut left in it, saves work again, and no group loses an
// entry; an edit of the file made before the restart is kept.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "commands/hosts/crash_run.hpp"
#include "commands/hosts/dns_stand_in.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/utf8.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"
#include "storage/hosts_write_record.hpp"
#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The hosts file either renamed over as usual or, as in a container, a mount
// point that is written in place; its mounted content lives in "hosts.src".
enum class HostsFileKind { Plain, MountPoint };

class BindMount {
 public:
  BindMount(const std::filesystem::path& source, const std::filesystem::path& target) : target_(target) {
    mounted_ = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  ~BindMount() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path target_;
  bool mounted_ = false;
};

// Two groups, A switched on and active, B to be activated, stored as an earlier run left them.
struct CrashStore {
  TempDir dir;
  storage::AppPaths paths{dir.path(), (dir / "hosts").string()};
  std::vector<model::HostGroup> groups;
  std::string a_text, b_text;
  std::optional<BindMount> mount;

  // A's text is the longer one, and B's (its name padded to fit) ends where a
  // character of A's text is cut in two: written over A's text from its start, B's text leaves a file
  // that is not UTF-8 until it is cut to length.
  CrashStore(HostsFileKind kind, const Lines& a_hosts, const Lines& b_hosts) {
    const std::string long_comment = [] {
      std::string all;
      for (int i = 0; i < 40; ++i) all += "\xc3\xa4";  // "ä"
      return all;
    }();
    for (std::size_t pad = 0; pad < 2 * long_comment.size(); ++pad) {
      groups = {group("A", a_hosts, true, long_comment), group("B" + std::string(pad, 'x'), b_hosts, true)};
      a_text = parser::render_hosts({groups[0]});
      b_text = parser::render_hosts({groups[1]});  // as the activation of B renders it
      if (b_text.size() < a_text.size() && is_continuation_byte(a_text[b_text.size()])) break;
    }
    EXPECT_TRUE(is_continuation_byte(a_text[b_text.size()]));
    groups[1].enabled = false;
    store_with_first_active(paths, groups);
    write_bytes(paths.system_hosts_path, a_text);
    if (kind == HostsFileKind::MountPoint) {
      write_bytes(dir / "hosts.src", a_text);
      mount.emplace(dir / "hosts.src", paths.system_hosts_path);
      EXPECT_TRUE(mount->mounted());
    }
  }
};

bool write_pending(const storage::AppPaths& paths) {
  const auto record = storage::read_hosts_write_record(paths);
  return record && record->pending;
}

// strace counts the calls of each system call apart, so a call that comes once (an
// in-place write's cut) is reached only in a set of its own.
const std::vector<std::string> kill_points{"rename,renameat,renameat2", "write,pwrite64,writev", "ftruncate",
                                           "fsync,fdatasync"};

// Kills the load and activation of B at each kill point in turn, from a fresh store each
// time, and hands what was left to `check`, until a run ends unkilled.
void for_each_kill(HostsFileKind kind, const Lines& a_hosts, const Lines& b_hosts,
                   const std::function<void(const CrashStore&)>& check) {
  for (const std::string& calls : kill_points) {
    kill_at_each_call([&](int nth) {
      SCOPED_TRACE(calls + " #" + std::to_string(nth));
      CrashStore store(kind, a_hosts, b_hosts);
      const HelperRun run =
          run_killed_at(PELKO_ACTIVATION_CRASH_HELPER, {store.dir.path().string(), store.groups[1].id}, calls, nth);
      if (!expect_planned_end(run)) return false;
      check(store);
      return run.killed();
    });
  }
}

void kill_at_every_write(HostsFileKind kind) {
  DnsStandIn dns;
  const Lines a_hosts{"localhost", "a1", "a2"};
  const Lines b_hosts{"b1"};
  for_each_kill(kind, a_hosts, b_hosts, [&](const CrashStore& store) {
    const auto& paths = store.paths;
    if (kind == HostsFileKind::Plain) {
      const std::string left = read_bytes(paths.system_hosts_path);
      EXPECT_TRUE(left == store.a_text || left == store.b_text) << left;
    }

    TestApp restarted(store.dir.path());
    const json loaded = restarted.ok("read_hosts_file");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(hostnames_of(loaded[0]), a_hosts);
    EXPECT_EQ(hostnames_of(loaded[1]), b_hosts);
    const bool b_active = loaded[1]["enabled"].get<bool>();
    EXPECT_NE(loaded[0]["enabled"].get<bool>(), b_active);
    EXPECT_EQ(read_bytes(paths.system_hosts_path), b_active ? store.b_text : store.a_text);
    EXPECT_FALSE(write_pending(paths));
    // Saves work again: the file is one this program can read.
    restarted.ok("activate_group", {{"groupId", loaded[b_active ? 0 : 1]["id"]}});
    EXPECT_EQ(read_bytes(paths.system_hosts_path), b_active ? store.a_text : store.b_text);
  });
}

// Someone edits the hosts file after the crash and before the restart: the
// edit is neither text of the cut write, so it is taken in as any outside
// edit is, and the file keeps it.
void edit_after_every_kill(HostsFileKind kind) {
  DnsStandIn dns;
  const Lines a_hosts{"a1", "a2"};
  const Lines b_hosts{"b1"};
  const std::string edit = "9.9.9.9 by-hand\n";
  bool edited_a_pending_write = false;
  for_each_kill(kind, a_hosts, b_hosts, [&](const CrashStore& store) {
    const auto& paths = store.paths;
    const std::string left = read_bytes(paths.system_hosts_path);
    // An editor sees text; a file cut inside a character is no text to edit.
    if (!platform::is_valid_utf8(left)) return;
    edited_a_pending_write |= write_pending(paths);
    write_bytes(paths.system_hosts_path, left + edit);

    TestApp restarted(store.dir.path());
    const json loaded = restarted.ok("read_hosts_file");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(read_bytes(paths.system_hosts_path), left + edit);
    const bool b_active = loaded[1]["enabled"].get<bool>();
    // The active group takes the edit in and keeps every entry of its own.
    const Lines active = hostnames_of(loaded[b_active ? 1 : 0]);
    EXPECT_NE(std::ranges::find(active, "by-hand"), active.end());
    for (const auto& own : b_active ? b_hosts : a_hosts) EXPECT_NE(std::ranges::find(active, own), active.end()) << own;
    EXPECT_EQ(hostnames_of(loaded[b_active ? 0 : 1]), b_active ? a_hosts : b_hosts);
  });
  EXPECT_TRUE(edited_a_pending_write);
}

TEST(ActivationCrash, AKillAtAnyWriteLosesNoEntryAndLeavesTheFileAgreeingWithTheStore) {
  kill_at_every_write(HostsFileKind::Plain);
}

TEST(ActivationCrash, AnEditAfterAKillIsKept) { edit_after_every_kill(HostsFileKind::Plain); }

// In a private mount namespace of this test process, which the helper inherits.
class MountedHostsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
    }
  }
};

TEST_F(MountedHostsFile, AKillDuringAnInPlaceWriteIsRepairedAtTheNextStart) {
  kill_at_every_write(HostsFileKind::MountPoint);
}

TEST_F(MountedHostsFile, AnEditAfterAKillIsKept) { edit_after_every_kill(HostsFileKind::MountPoint); }

}  // namespace
}  // namespace pelko::testing
