// Writes the benchmark blocklist: make-blocklist OUTPUT [LINES] (1,000,000 lines by default).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "blocklist_text.hpp"
#include "platform/files.hpp"

int main(int argc, char** argv) {
  // Usage errors exit with 2; a failed write exits with 1.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT [LINES]\n", argv[0]);
    return 2;
  }
  // The line count is read in base 10 from the third argument.
  const std::size_t lines = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1'000'000;
  const std::string text = pelko::bench::make_blocklist(lines);
  if (auto written = pelko::platform::write_file_atomic(argv[1], text); !written) {
    // The message is the output path followed by the write error's text.
    std::fprintf(stderr, "%s: %s\n", argv[1], written.error().text().c_str());
    return 1;
  }
  return 0;
}
