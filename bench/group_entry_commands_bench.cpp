// Entry and group-text commands on a store of 10 groups of 100,000 entries.
// Each entry command rewrites one group file and the manifest on the real disk.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/hosts/entry_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "large_store.hpp"

namespace {

using namespace pelko;

void toggle_entry(benchmark::State& state) {
  auto& s = bench::LargeStore::shared();
  const std::string group = s.group_id(3);
  const std::string entry = s.last_entry_id(3);
  bool enabled = false;
  for (auto _ : state) {
    bench::require(commands::hosts::toggle_entry(s.state(), group, entry, enabled), state);
    enabled = !enabled;
  }
}
BENCHMARK(toggle_entry)->Unit(benchmark::kMillisecond);

void add_entry(benchmark::State& state) {
  auto& s = bench::LargeStore::shared();
  const std::string group = s.group_id(4);
  for (auto _ : state) {
    bench::require(commands::hosts::add_entry(s.state(), group, "192.168.1.1", "added.example.com", "bench"), state);
  }
}
BENCHMARK(add_entry)->Unit(benchmark::kMillisecond);

void update_entry(benchmark::State& state) {
  auto& s = bench::LargeStore::shared();
  const std::string group = s.group_id(5);
  const std::string entry = s.last_entry_id(5);
  std::size_t round = 0;
  for (auto _ : state) {
    bench::require(commands::hosts::update_entry(s.state(), group, entry, "::1", "updated-" + std::to_string(round++), ""), state);
  }
}
BENCHMARK(update_entry)->Unit(benchmark::kMillisecond);

// The text view's text of the switched-on group: its entries rendered, as for any group.
void get_group_text(benchmark::State& state) {
  auto& s = bench::LargeStore::shared();
  const std::string group = s.group_id(0);
  for (auto _ : state) {
    auto text = commands::hosts::get_group_text(s.state(), group);
    bench::require(text, state);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(get_group_text)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
