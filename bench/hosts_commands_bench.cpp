// The start-up load and group activation on a store of 10 groups of 100,000
// entries, on the real disk in a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/startup_load.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"

namespace {

using namespace pelko;

constexpr std::size_t group_count = 10;
constexpr std::size_t entries_per_group = 100'000;

model::HostGroup make_group(std::size_t index) {
  auto group = model::HostGroup::create("Group " + std::to_string(index));
  group.enabled = index == 0;
  group.entries.reserve(entries_per_group);
  for (std::size_t e = 0; e < entries_per_group; ++e) {
    group.entries.push_back(model::HostEntry::create(
        "10." + std::to_string(e / 65536) + "." + std::to_string(e / 256 % 256) + "." + std::to_string(e % 256),
        "host-" + std::to_string(e) + ".group" + std::to_string(index) + ".test", e % 10 == 0 ? "note" : "",
        e % 7 != 0));
  }
  return group;
}

// The store as a earlier run left it: group 0 active and applied to the hosts
// file, flush-on-save off so that no DNS flush runs.
class Store {
 public:
  Store() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("pelko-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    const storage::AppPaths paths{dir_, (dir_ / "hosts").string()};
    std::vector<model::HostGroup> groups;
    for (std::size_t g = 0; g < group_count; ++g) {
      groups.push_back(make_group(g));
      if (!storage::write_group_file(paths, groups.back())) throw std::runtime_error("cannot write group file");
    }
    if (!storage::save_manifest(paths, groups)) throw std::runtime_error("cannot write manifest");
    if (!platform::write_file_in_place(paths.system_hosts_path, parser::render_hosts(groups))) {
      throw std::runtime_error("cannot write hosts file");
    }
    auto config = model::AppConfig::defaults(paths.system_hosts_path);
    config.flush_dns_on_save = false;
    config.active_group_id = groups.front().id;
    if (!storage::write_config(paths, config)) throw std::runtime_error("cannot write config");
    state_ = std::make_unique<commands::hosts::AppState>(paths, config);
  }
  ~Store() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  commands::hosts::AppState& state() { return *state_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<commands::hosts::AppState> state_;
};

Store& store() {
  static Store instance;
  return instance;
}

template <class T>
void require(const model::HostsResult<T>& result, benchmark::State& state) {
  if (!result) state.SkipWithError(result.error().display().c_str());
}

// The usual start: the hosts file holds the active group, so nothing is written.
void BM_ReadHostsFile(benchmark::State& state) {
  auto& app = store().state();
  for (auto _ : state) {
    auto groups = commands::hosts::read_hosts_file(app);
    require(groups, state);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ReadHostsFile)->Unit(benchmark::kMillisecond);

// Each call switches to another group, so each renders and writes the hosts
// file (with its rolling copy), the manifest and config.json.
void BM_ActivateGroup(benchmark::State& state) {
  auto& app = store().state();
  auto result = commands::hosts::read_hosts_file(app);
  require(result, state);
  const auto loaded = app.groups().copy();
  const std::string ids[] = {loaded.at(1).id, loaded.at(0).id};
  std::size_t turn = 0;
  for (auto _ : state) {
    auto groups = commands::hosts::activate_group(app, ids[turn++ % 2]);
    require(groups, state);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ActivateGroup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
