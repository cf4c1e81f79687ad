// Writes the large benchmark store (10 groups of 100,000 entries, group 0 on and applied) for a
// program or development server to open: make-large-store APP_DIR HOSTS_FILE.
#include <cstdio>
#include <exception>

#include "large_store.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s APP_DIR HOSTS_FILE\n", argv[0]);
    return 2;
  }
  try {
    pelko::bench::write_large_store({argv[1], argv[2]});
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[1], failure.what());
    return 1;
  }
  return 0;
}
