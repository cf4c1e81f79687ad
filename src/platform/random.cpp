#include "platform/random.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace pelko::platform {
namespace {

void draw(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without a random source no identifier can be made safely.
      std::fprintf(stderr, "getrandom failed: %s\n", std::strerror(errno));
      std::abort();
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

struct RandomPool {
  std::array<std::uint8_t, 4096> bytes{};
  std::size_t used = bytes.size();
};

}  // namespace

void fill_random(std::span<std::uint8_t> out) {
  thread_local RandomPool pool;
  // Used bytes are wiped so they never linger in memory after they were handed out.
  while (!out.empty()) {
    if (pool.used == pool.bytes.size()) {
      draw(pool.bytes.data(), pool.bytes.size());
      pool.used = 0;
    }
    const std::size_t take = std::min(out.size(), pool.bytes.size() - pool.used);
    std::memcpy(out.data(), pool.bytes.data() + pool.used, take);
    std::memset(pool.bytes.data() + pool.used, 0, take);
    pool.used += take;
    out = out.subspan(take);
  }
}

}  // namespace pelko::platform
