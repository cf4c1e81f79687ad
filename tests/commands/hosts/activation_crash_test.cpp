// A real kill (strace's fault injection) at every rename and every write of a
// start-up load followed by an activation, then a restart: a renamed hosts
// file is never cut, the next load leaves the file agreeing with the active
// group, and no group loses an entry.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "commands/hosts/dns_stand_in.hpp"
#include "commands/hosts/crash_run.hpp"
#include "parser/hosts_parser.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"
#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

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

void kill_at_every_write(HostsFileKind kind) {
  DnsStandIn dns;
  const Lines a_hosts{"localhost", "a1", "a2"};
  const Lines b_hosts{"b1"};
  // An in-place write is cut between its write and its truncation.
  const std::string writes = kind == HostsFileKind::Plain ? "write,pwrite64,writev" : "write,pwrite64,writev,ftruncate";
  for (const std::string& calls : {std::string("rename,renameat,renameat2"), writes}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(calls + " #" + std::to_string(nth));
      TempDir dir;
      const storage::AppPaths paths{dir.path(), (dir / "hosts").string()};
      std::vector<model::HostGroup> groups{group("A", a_hosts, true), group("B", b_hosts, false)};
      storage::assign_file_names(groups);
      ASSERT_TRUE(storage::save_manifest(paths, groups));
      for (const auto& g : groups) ASSERT_TRUE(storage::write_group_file(paths, g));
      auto config = model::AppConfig::defaults(paths.system_hosts_path);
      config.active_group_id = groups[0].id;
      config.flush_dns_on_save = false;
      ASSERT_TRUE(storage::write_config(paths, config));
      const std::string a_text = parser::render_hosts({groups[0]});
      write_bytes(paths.system_hosts_path, a_text);
      std::optional<BindMount> mount;
      if (kind == HostsFileKind::MountPoint) {
        write_bytes(dir / "hosts.src", a_text);
        mount.emplace(dir / "hosts.src", paths.system_hosts_path);
        ASSERT_TRUE(mount->mounted());
      }
      groups[0].enabled = false;
      groups[1].enabled = true;
      const std::string b_text = parser::render_hosts({groups[1]});

      const HelperRun run = run_killed_at(PELKO_ACTIVATION_CRASH_HELPER, {dir.path().string(), groups[1].id}, calls, nth);
      ASSERT_TRUE(run.killed || run.exit_code == 0) << "helper failed with " << run.exit_code;
      if (kind == HostsFileKind::Plain) {
        const std::string left = read_bytes(paths.system_hosts_path);
        EXPECT_TRUE(left == a_text || left == b_text) << left;
      }

      TestApp restarted(dir.path());
      const json loaded = restarted.ok("read_hosts_file");
      ASSERT_EQ(loaded.size(), 2u);
      EXPECT_EQ(hostnames_of(loaded[0]), a_hosts);
      EXPECT_EQ(hostnames_of(loaded[1]), b_hosts);
      const bool b_active = loaded[1]["enabled"].get<bool>();
      EXPECT_NE(loaded[0]["enabled"].get<bool>(), b_active);
      EXPECT_EQ(read_bytes(paths.system_hosts_path), b_active ? b_text : a_text);
      if (!run.killed) break;
    }
  }
}

TEST(ActivationCrash, AKillAtAnyWriteLosesNoEntryAndLeavesTheFileAgreeingWithTheStore) {
  kill_at_every_write(HostsFileKind::Plain);
}

// In a private mount namespace of this test process, which the helper inherits.
TEST(ActivationCrash, AKillDuringAnInPlaceWriteOfAMountedHostsFileIsRepairedAtTheNextStart) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no private mount namespace here (needs root): " << std::strerror(errno);
  }
  kill_at_every_write(HostsFileKind::MountPoint);
}

}  // namespace
}  // namespace pelko::testing
