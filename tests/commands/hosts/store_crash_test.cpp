// A real kill (strace's fault injection) at every file-changing step of a
// rename, a restore, a delete and an import, then a restart: the store is the old one or the new
// one, never a mix, with no group file left that its manifest does not name,
// and the hosts file holds the text that goes with that store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "commands/hosts/crash_run.hpp"
#include "commands/hosts/dns_stand_in.hpp"
#include "parser/hosts_parser.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"
#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::testing {
namespace {

using json = nlohmann::json;

// Every step at which a crash leaves something behind on disk. strace counts the calls of each
// system call apart, so each family is killed at every one of its calls in runs of its own: in one
// set, a call would be passed over whenever another family reached the same count first.
const std::vector<std::string> file_changes{"rename,renameat,renameat2", "link,linkat", "unlink,unlinkat",
                                            "fsync,fdatasync"};

// A store as a restart shows it: each group's name and host names, in order.
using StoreView = std::vector<std::pair<std::string, Lines>>;

StoreView view_of(const json& groups) {
  StoreView view;
  for (const auto& g : groups) view.emplace_back(g["name"], hostnames_of(g));
  return view;
}

std::set<std::string> group_files_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    if (item.path().extension() == ".hosts") names.insert(item.path().filename());
  }
  return names;
}

// What a command turns the store and the hosts file into.
struct Outcome {
  StoreView store;
  std::string hosts_text;
};

// The store of groups A (active) and B, with the hosts file applied from it.
struct Start {
  std::vector<model::HostGroup> groups;
  Outcome old;
};

Start write_start(const storage::AppPaths& paths, std::vector<model::HostGroup> groups) {
  store_with_first_active(paths, groups);
  const std::string hosts_text = parser::render_hosts({groups[0]});
  write_bytes(paths.system_hosts_path, hosts_text);
  StoreView view;
  for (const auto& g : groups) {
    Lines hostnames;
    for (const auto& entry : g.entries) hostnames.emplace_back(entry.hostname());
    view.emplace_back(g.name, hostnames);
  }
  return {std::move(groups), {std::move(view), hosts_text}};
}

// Kills the helper at each file change of each family in turn, until it runs to its end, and
// restarts after each kill: the restart must show the old or the new outcome.
void kill_at_every_step(const std::function<std::vector<std::string>(const storage::AppPaths&, const Start&)>& command,
                        const std::function<Outcome(const Start&)>& new_outcome, const std::vector<model::HostGroup>& groups) {
  DnsStandIn dns;
  bool saw_old = false;
  bool saw_new = false;
  for (const std::string& calls : file_changes) {
    kill_at_each_call([&](int nth) {
      SCOPED_TRACE("killed at " + calls + " #" + std::to_string(nth));
      TempDir dir;
      const storage::AppPaths paths{dir.path(), (dir / "hosts").string()};
      const Start start = write_start(paths, groups);
      const Outcome changed = new_outcome(start);

      const HelperRun run = run_killed_at(PELKO_STORE_CRASH_HELPER, command(paths, start), calls, nth);
      if (!expect_planned_end(run)) return false;

      TestApp restarted(dir.path());
      const json loaded = restarted.ok("read_hosts_file");
      const StoreView store = view_of(loaded);
      const std::string hosts_text = read_bytes(paths.system_hosts_path);
      const bool is_old = store == start.old.store;
      const bool is_new = store == changed.store;
      EXPECT_TRUE(is_old || is_new) << loaded.dump();
      if (!is_old && !is_new) return false;
      EXPECT_EQ(hosts_text, is_old ? start.old.hosts_text : changed.hosts_text);
      const auto stored = storage::load_groups(paths);
      EXPECT_TRUE(stored && *stored);
      if (!stored || !*stored) return false;
      std::set<std::string> named;
      for (const auto& g : **stored) named.insert(storage::group_file_name(g));
      EXPECT_EQ(group_files_in(paths.data_dir()), named);
      saw_old = saw_old || is_old;
      saw_new = saw_new || is_new;
      return run.killed();
    });
  }
  EXPECT_TRUE(saw_old && saw_new) << "no kill fell on one side of the change";
}

TEST(StoreCrash, AKillAtAnyStepOfARenameLeavesTheOldNameOrTheNewWithTheEntries) {
  const std::vector<model::HostGroup> groups{group("A", {"a1", "a2"}, true), group("B", {"b1"}, false)};
  kill_at_every_step(
      [](const storage::AppPaths& paths, const Start& start) {
        return std::vector<std::string>{paths.app_dir.string(), "rename", start.groups[0].id, "Renamed"};
      },
      [](const Start& start) {
        Outcome renamed = start.old;
        renamed.store[0].first = "Renamed";
        return renamed;  // the hosts file is not rewritten by a rename
      },
      groups);
}

TEST(StoreCrash, AKillAtAnyStepOfADeleteOrAnImportLeavesEveryOtherGroupWhole) {
  const std::vector<model::HostGroup> groups{group("A", {"a1", "a2"}, true), group("B", {"b1"}, false)};
  kill_at_every_step(
      [](const storage::AppPaths& paths, const Start& start) {
        return std::vector<std::string>{paths.app_dir.string(), "delete", start.groups[1].id};
      },
      [](const Start& start) { return Outcome{{start.old.store[0]}, start.old.hosts_text}; }, groups);
  kill_at_every_step(
      [](const storage::AppPaths& paths, const Start&) {
        return std::vector<std::string>{paths.app_dir.string(), "import", "B", "10.0.0.9 i1\n10.0.0.8 i2"};
      },
      [](const Start& start) {
        Outcome imported = start.old;
        imported.store.push_back({"B", {"i1", "i2"}});  // a name taken already: a file of its own
        return imported;
      },
      groups);
}

// The restored file is one this program wrote for a single group "System", so
// that the group it gives renders back to the same text; it goes in front of the
// stored groups, which stay.
TEST(StoreCrash, AKillAtAnyStepOfARestoreLeavesTheOldStoreOrTheRestoredOne) {
  const std::vector<model::HostGroup> groups{group("System", {"s1"}, true), group("Dev", {"d1"}, false)};
  const model::HostGroup restored = group("System", {"r1", "r2"}, true);
  const std::string restored_text = parser::render_hosts({restored});
  kill_at_every_step(
      [&](const storage::AppPaths& paths, const Start&) {
        std::filesystem::create_directories(paths.backups_dir());
        write_bytes(paths.backups_dir() / "hosts_1.bak", restored_text);
        return std::vector<std::string>{paths.app_dir.string(), "restore", (paths.backups_dir() / "hosts_1.bak").string()};
      },
      [&](const Start& start) {
        Outcome restored_store{{{"System", {"r1", "r2"}}}, restored_text};
        restored_store.store.insert(restored_store.store.end(), start.old.store.begin(), start.old.store.end());
        return restored_store;  // every stored group stays
      },
      groups);
}

}  // namespace
}  // namespace pelko::testing
