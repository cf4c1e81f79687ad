#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "commands/hosts/app_state.hpp"
#include "model/app_config.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::bench {

inline constexpr std::size_t large_store_groups = 10;
inline constexpr std::size_t large_store_entries = 100'000;

// Writes the large store described below (or only its first `groups` groups) into `paths` (app
// folder and hosts file) and returns its groups and configuration; throws when a write fails.
std::pair<std::vector<model::HostGroup>, model::AppConfig> write_large_store(
    const storage::AppPaths& paths, std::size_t groups = large_store_groups);

// A store of 10 groups of 100,000 entries on the real disk in a temporary
// folder, removed at exit, as an earlier run left it: group 0 switched on,
// active and applied to the configured hosts file; flush-on-save off so that
// no DNS flush runs. The state in memory holds the same groups, loaded from it.
class LargeStore {
 public:
  LargeStore();
  LargeStore(const LargeStore&) = delete;
  LargeStore& operator=(const LargeStore&) = delete;
  ~LargeStore();

  // One store per benchmark program: building it takes seconds.
  static LargeStore& shared();

  commands::hosts::AppState& state() { return *state_; }
  std::string group_id(std::size_t group);
  // The last entry: the longest look-up.
  std::string last_entry_id(std::size_t group);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<commands::hosts::AppState> state_;
};

// Marks the run failed when a command fails.
template <class T>
void require(const model::HostsResult<T>& result, benchmark::State& state) {
  if (!result) state.SkipWithError(result.error().display().c_str());
}

}  // namespace pelko::bench
