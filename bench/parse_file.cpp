// Reads a hosts file, parses and flattens it, renders the entries again, and
// prints one line: entries=N parse_ms=X render_ms=Y.
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s HOSTS_FILE\n", argv[0]);
    return 2;
  }
  auto text = pelko::platform::read_file(argv[1]);
  if (!text) {
    std::fprintf(stderr, "%s: %s\n", argv[1], text.error().text().c_str());
    return 1;
  }

  const auto parse_start = Clock::now();
  auto groups = pelko::parser::parse_hosts(*text);
  if (!groups) {
    std::fprintf(stderr, "%s\n", groups.error().display().c_str());
    return 1;
  }
  const auto entries = pelko::parser::flatten_entries(std::move(*groups));
  const double parse_ms = milliseconds_since(parse_start);
  // The entries own their texts; the file's bytes are no longer needed.
  std::string().swap(*text);

  const auto render_start = Clock::now();
  const std::string rendered = pelko::parser::render_entries(entries);
  const double render_ms = milliseconds_since(render_start);

  std::printf("entries=%zu parse_ms=%.1f render_ms=%.1f\n", entries.size(), parse_ms, render_ms);
  return rendered.empty() == entries.empty() ? 0 : 1;
}
