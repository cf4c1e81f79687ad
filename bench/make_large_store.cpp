// Writes the large benchmark store (10 groups of 100,000 entries, group 0 on and applied) for a
// program or development server to open: make-large-store APP_DIR HOSTS_FILE [GROUPS] (GROUPS,
// 1 to 10, keeps only the first groups).
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "large_store.hpp"

namespace {

// The group count of the third argument, when it is a whole number from 1 to 10.
std::optional<std::size_t> group_count(std::string_view text) {
  std::size_t groups = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), groups);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (groups == 0 || groups > pelko::bench::large_store_groups) return std::nullopt;
  return groups;
}

}  // namespace

int main(int argc, char** argv) {
  const auto groups = argc == 4 ? group_count(argv[3]) : std::optional{pelko::bench::large_store_groups};
  if ((argc != 3 && argc != 4) || !groups) {
    std::fprintf(stderr, "usage: %s APP_DIR HOSTS_FILE [GROUPS, 1 to %zu]\n", argv[0], pelko::bench::large_store_groups);
    return 2;
  }
  try {
    pelko::bench::write_large_store({argv[1], argv[2]}, *groups);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[1], failure.what());
    return 1;
  }
  return 0;
}
