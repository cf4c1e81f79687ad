/*
 * Benchmarks JSON writing of two shapes: one group holding many entries in the compact style, and
 * a manifest of many group metadata records in the pretty style. Inputs are built before the timed
 * loop.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "blocklist_text.hpp"
#include "model/group_meta.hpp"
#include "model/json_forms.hpp"
#include "parser/hosts_parser.hpp"

namespace {

using namespace pelko;

void compact_group(benchmark::State& state) {
  model::HostGroup group = model::HostGroup::create("Blocklist");
  // Generates 20% more lines than wanted (120,000 for 100,000), so flattening is likely to leave
  // enough entries to trim to the exact target.
  auto parsed = *parser::parse_hosts(bench::make_blocklist(static_cast<std::size_t>(state.range(0)) * 12 / 10));
  group.entries = parser::flatten_entries(std::move(parsed));
  // Keeps at most range(0) entries; min keeps the erase start inside the vector when fewer came
  // out.
  group.entries.erase(group.entries.begin() + static_cast<std::ptrdiff_t>(std::min(group.entries.size(), static_cast<std::size_t>(state.range(0)))),
                      group.entries.end());
  for (auto _ : state) {
    std::string json = model::to_json(group, model::json::Style::Compact);
    benchmark::DoNotOptimize(json);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * group.entries.size()));
  // Reports the entry count actually written, so a shortfall from the trim shows in the results.
  state.counters["entries"] = static_cast<double>(group.entries.size());
}
BENCHMARK(compact_group)->Arg(100'000)->Unit(benchmark::kMillisecond);

void pretty_manifest(benchmark::State& state) {
  std::vector<model::HostGroup> groups;
  // The groups stay empty, since the manifest carries only each group's metadata.
  for (int i = 0; i < state.range(0); ++i) groups.push_back(model::HostGroup::create("Group " + std::to_string(i)));
  const auto metas = model::to_group_metas(groups);
  for (auto _ : state) {
    std::string json = model::to_json(metas, model::json::Style::Pretty);
    benchmark::DoNotOptimize(json);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * metas.size()));
}
BENCHMARK(pretty_manifest)->Arg(100)->Arg(10'000);

}  // namespace

BENCHMARK_MAIN();
