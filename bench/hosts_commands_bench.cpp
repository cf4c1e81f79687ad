// The start-up load and group activation on a store of 10 groups of 100,000
// entries, on the real disk in a temporary folder.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/startup_load.hpp"
#include "large_store.hpp"

namespace {

using namespace pelko;

// The usual start: the hosts file holds the active group, so nothing is written.
void BM_ReadHostsFile(benchmark::State& state) {
  auto& app = bench::LargeStore::shared().state();
  for (auto _ : state) {
    auto groups = commands::hosts::read_hosts_file(app);
    bench::require(groups, state);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ReadHostsFile)->Unit(benchmark::kMillisecond);

// Each call switches to another group, so each renders and writes the hosts
// file (with its rolling copy), the manifest and config.json.
void BM_ActivateGroup(benchmark::State& state) {
  auto& app = bench::LargeStore::shared().state();
  auto result = commands::hosts::read_hosts_file(app);
  bench::require(result, state);
  const auto loaded = app.groups().copy();
  const std::string ids[] = {loaded.at(1).id, loaded.at(0).id};
  std::size_t turn = 0;
  for (auto _ : state) {
    auto groups = commands::hosts::activate_group(app, ids[turn++ % 2]);
    bench::require(groups, state);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_ActivateGroup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
