/*
 * Builds the large benchmark store on disk. make_group generates one synthetic group;
 * write_large_store writes every group file, then the manifest, the hosts file rendered from all
 * groups, and config.json, throwing on the first failed write. LargeStore puts such a store in a
 * fresh temporary folder, loads it into an AppState as the page does at start, and removes the
 * folder when destroyed.
 */
#include "large_store.hpp"

#include <random>
#include <stdexcept>
#include <vector>

#include "commands/hosts/startup_load.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"

namespace pelko::bench {
namespace {

model::HostGroup make_group(std::size_t index) {
  auto group = model::HostGroup::create("Group " + std::to_string(index));
  // Only group 0 is switched on, matching the active group id set in the configuration.
  group.enabled = index == 0;
  group.entries.reserve(large_store_entries);
  for (std::size_t e = 0; e < large_store_entries; ++e) {
    // The address spreads the index over three bytes: e = 70000 gives 10.1.17.112. Every tenth
    // entry gets the comment "note", and the last argument is false for every seventh index,
    // starting at 0.
    group.entries.push_back(model::HostEntry::create(
        "10." + std::to_string(e / 65536) + "." + std::to_string(e / 256 % 256) + "." + std::to_string(e % 256),
        "host-" + std::to_string(e) + ".group" + std::to_string(index) + ".test", e % 10 == 0 ? "note" : "",
        e % 7 != 0));
  }
  return group;
}

}  // namespace

std::pair<std::vector<model::HostGroup>, model::AppConfig> write_large_store(const storage::AppPaths& paths,
                                                                             std::size_t group_count) {
  // A store with no group is refused, because the configuration takes its active id from the first
  // group.
  if (group_count == 0) throw std::invalid_argument("the store needs at least one group");
  std::filesystem::create_directories(paths.app_dir);
  std::vector<model::HostGroup> groups;
  for (std::size_t g = 0; g < group_count; ++g) {
    groups.push_back(make_group(g));
    if (!storage::write_group_file(paths, groups.back())) throw std::runtime_error("cannot write group file");
  }
  if (!storage::save_manifest(paths, groups)) throw std::runtime_error("cannot write manifest");
  // The hosts file is rendered from the same groups just stored, so the store starts out applied.
  if (!platform::write_file_atomic(paths.system_hosts_path, parser::render_hosts(groups))) {
    throw std::runtime_error("cannot write hosts file");
  }
  auto config = model::AppConfig::defaults(paths.system_hosts_path);
  config.flush_dns_on_save = false;
  config.active_group_id = groups.front().id;
  if (!storage::write_config(paths, config)) throw std::runtime_error("cannot write config");
  return {std::move(groups), std::move(config)};
}

LargeStore::LargeStore() {
  std::random_device random;
  // A random suffix keeps separate runs from sharing a folder.
  dir_ = std::filesystem::temp_directory_path() / ("pelko-bench-" + std::to_string(random()));
  const storage::AppPaths paths{dir_, (dir_ / "hosts").string()};
  auto config = write_large_store(paths).second;
  state_ = std::make_unique<commands::hosts::AppState>(paths, config);
  // Loaded as the page does at start: until then the commands refuse to write the store.
  if (!commands::hosts::read_hosts_file(*state_)) throw std::runtime_error("cannot load the store");
}

LargeStore::~LargeStore() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

LargeStore& LargeStore::shared() {
  // Built on the first call only and destroyed at program exit, which removes the folder.
  static LargeStore store;
  return store;
}

std::string LargeStore::group_id(std::size_t group) { return state_->groups().lock()->at(group).id; }

std::string LargeStore::last_entry_id(std::size_t group) {
  // Takes the entry at the end of the group's list, under the group-list lock.
  return state_->groups().lock()->at(group).entries.back().id.text();
}

}  // namespace pelko::bench
