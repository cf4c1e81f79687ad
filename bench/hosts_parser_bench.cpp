/*
 * Benchmarks the hosts parser and its two renderers on generated blocklist text: parsing one flat
 * list, parsing text split into marker-delimited groups, rendering a flattened entry list, and
 * rendering parsed groups as a whole hosts file. Each input is built once before the timed loop,
 * and DoNotOptimize keeps each result alive so the work is not dropped.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "blocklist_text.hpp"
#include "parser/hosts_parser.hpp"

namespace {

using namespace pelko;

void parse_blocklist(benchmark::State& state) {
  const std::string text = bench::make_blocklist(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto groups = parser::parse_hosts(text);
    benchmark::DoNotOptimize(groups);
  }
  // Bytes are iterations times the text size, so the report gives throughput over the source text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Items count the lines asked of make_blocklist, not the entries the parser kept.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parse_blocklist)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void parse_marker_groups(benchmark::State& state) {
  // A file of many small blocks, so entries are spread over groups.
  const std::string block = bench::make_blocklist(100);
  std::string text;
  // Each copy of the 100-line block is wrapped in "# @group Group i" and "# @end", so Arg 1000
  // gives 1,000 groups and 100,000 lines.
  for (int i = 0; i < state.range(0); ++i) text += "# @group Group " + std::to_string(i) + "\n" + block + "# @end\n";
  for (auto _ : state) {
    auto groups = parser::parse_hosts(text);
    benchmark::DoNotOptimize(groups);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parse_marker_groups)->Arg(1'000)->Unit(benchmark::kMillisecond);

std::vector<model::HostEntry> blocklist_entries(std::size_t lines) {
  // Parses a generated blocklist and merges its groups into one entry list, which is the input
  // render_entries takes.
  return parser::flatten_entries(std::move(*parser::parse_hosts(bench::make_blocklist(lines))));
}

void render_entries(benchmark::State& state) {
  const auto entries = blocklist_entries(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = parser::render_entries(entries);
    benchmark::DoNotOptimize(text);
  }
  // Counts the flattened entries actually rendered rather than the requested line count.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(render_entries)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void render_hosts(benchmark::State& state) {
  // The groups are parsed once and reused, so every iteration renders the same input.
  auto groups = *parser::parse_hosts(bench::make_blocklist(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    std::string text = parser::render_hosts(groups);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(render_hosts)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
