#pragma once
// Deterministic blocklist-style hosts text for the benchmarks: mostly
// "0.0.0.0 host" lines, with comment lines, blank lines, switched-off lines and
// comments after entries, in the proportions of published blocklists.

#include <cstddef>
#include <string>

namespace pelko::bench {

// `line_count` lines, each ended by a line feed; the same text on every call.
std::string make_blocklist(std::size_t line_count);

}  // namespace pelko::bench
