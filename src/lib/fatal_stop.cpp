/*
 * Reports a fatal message with its file and line, then exits with code 101.
 */
#include "lib/fatal_stop.hpp"

#include <cstdio>
#include <cstdlib>

namespace pelko::lib {

void fatal_stop(std::string_view message, std::source_location where) {
  // The %.*s form prints exactly the view's bytes, so no terminating null is needed.
  std::fprintf(stderr, "fatal: %.*s (at %s:%u)\n", static_cast<int>(message.size()), message.data(), where.file_name(),
               static_cast<unsigned>(where.line()));
  std::fflush(stderr);
  std::exit(101);
}

}  // namespace pelko::lib
