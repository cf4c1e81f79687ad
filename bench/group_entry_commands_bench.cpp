// Entry and group-text commands on a store of 10 groups of 100,000 entries.
// Each entry command rewrites one group file and the manifest on the real disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "commands/hosts/entry_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"
#include "storage/group_store.hpp"

namespace {

using namespace pelko;

constexpr std::size_t group_count = 10;
constexpr std::size_t entries_per_group = 100'000;

// The store in a temporary folder, removed at exit; group 0 is switched on
// and the configured hosts file holds its rendering.
class Store {
 public:
  Store() {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("pelko-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    const storage::AppPaths paths{dir_, (dir_ / "hosts").string()};
    auto config = model::AppConfig::defaults(paths.system_hosts_path);
    state_ = std::make_unique<commands::hosts::AppState>(paths, config);

    std::vector<model::HostGroup> groups;
    for (std::size_t g = 0; g < group_count; ++g) {
      auto group = model::HostGroup::create("Group " + std::to_string(g));
      group.enabled = g == 0;
      group.entries.reserve(entries_per_group);
      for (std::size_t e = 0; e < entries_per_group; ++e) {
        group.entries.push_back(model::HostEntry::create(
            "10." + std::to_string(e / 65536) + "." + std::to_string(e / 256 % 256) + "." + std::to_string(e % 256),
            "host-" + std::to_string(e) + ".example.com", e % 10 == 0 ? "note" : "", e % 7 != 0));
      }
      if (!storage::write_group_file(paths, group)) throw std::runtime_error("cannot write group file");
      groups.push_back(std::move(group));
    }
    if (!storage::save_manifest(paths, groups)) throw std::runtime_error("cannot write manifest");
    if (!platform::write_file_in_place(paths.system_hosts_path, parser::render_hosts(groups))) {
      throw std::runtime_error("cannot write hosts file");
    }
    *state_->groups().lock() = std::move(groups);
  }
  ~Store() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  commands::hosts::AppState& state() { return *state_; }
  std::string group_id(std::size_t g) { return state_->groups().lock()->at(g).id; }
  // The last entry: the longest look-up.
  std::string last_entry_id(std::size_t g) { return state_->groups().lock()->at(g).entries.back().id.text(); }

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

void toggle_entry(benchmark::State& state) {
  auto& s = store();
  const std::string group = s.group_id(3);
  const std::string entry = s.last_entry_id(3);
  bool enabled = false;
  for (auto _ : state) {
    require(commands::hosts::toggle_entry(s.state(), group, entry, enabled), state);
    enabled = !enabled;
  }
}
BENCHMARK(toggle_entry)->Unit(benchmark::kMillisecond);

void add_entry(benchmark::State& state) {
  auto& s = store();
  const std::string group = s.group_id(4);
  for (auto _ : state) {
    require(commands::hosts::add_entry(s.state(), group, "192.168.1.1", "added.example.com", "bench"), state);
  }
}
BENCHMARK(add_entry)->Unit(benchmark::kMillisecond);

void update_entry(benchmark::State& state) {
  auto& s = store();
  const std::string group = s.group_id(5);
  const std::string entry = s.last_entry_id(5);
  std::size_t round = 0;
  for (auto _ : state) {
    require(commands::hosts::update_entry(s.state(), group, entry, "::1", "updated-" + std::to_string(round++), ""), state);
  }
}
BENCHMARK(update_entry)->Unit(benchmark::kMillisecond);

// A switched-on group: the whole hosts file is read.
void get_group_text_switched_on(benchmark::State& state) {
  auto& s = store();
  const std::string group = s.group_id(0);
  for (auto _ : state) {
    auto text = commands::hosts::get_group_text(s.state(), group);
    require(text, state);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(get_group_text_switched_on)->Unit(benchmark::kMillisecond);

// A switched-off group: its entries are rendered.
void get_group_text_switched_off(benchmark::State& state) {
  auto& s = store();
  const std::string group = s.group_id(1);
  for (auto _ : state) {
    auto text = commands::hosts::get_group_text(s.state(), group);
    require(text, state);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(get_group_text_switched_off)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
