#pragma once
// One core per store: a second desktop user who starts the program while the first runs is told
// who holds it, instead of two cores writing one store.

#include <sys/types.h>

#include <expected>
#include <string>

#include "platform/unique_fd.hpp"
#include "storage/app_paths.hpp"

namespace pelko::core {

// Held while the core runs (a lock on "core.lock" in the program's folder).
class StoreClaim {
 public:
  explicit StoreClaim(platform::UniqueFd lock) : lock_(std::move(lock)) {}

 private:
  platform::UniqueFd lock_;
};

// Claims the store for the desktop user `user`; the error names the user who holds it.
std::expected<StoreClaim, std::string> claim_store(const storage::AppPaths& paths, uid_t user);

}  // namespace pelko::core
