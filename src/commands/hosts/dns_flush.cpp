/*
 * Runs the system's DNS cache flush, either waited on or on a detached thread.
 */
#include "commands/hosts/dns_flush.hpp"

#include <thread>

#include "platform/lossy_utf8.hpp"
#include "platform/process.hpp"

namespace pelko::commands::hosts {

model::HostsResult<std::string> flush_dns(const storage::AppPaths& paths) {
  // Linux's counterpart of "ipconfig /flushdns".
  auto run = platform::run_and_capture(paths.dns_flush_program, {"flush-caches"});
  if (!run) return std::unexpected(model::HostsError::io(run.error()));
  return platform::to_lossy_utf8(run->standard_output);
}

void flush_dns_in_background(const storage::AppPaths& paths) {
  // The lambda captures `paths` by value, so the detached thread keeps its own copy after the
  // caller's reference is gone.
  std::thread([paths] { (void)flush_dns(paths); }).detach();
}

}  // namespace pelko::commands::hosts
