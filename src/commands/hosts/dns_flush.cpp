#include "commands/hosts/dns_flush.hpp"

#include <thread>

#include "platform/lossy_utf8.hpp"
#include "platform/process.hpp"

namespace pelko::commands::hosts {

model::HostsResult<std::string> flush_dns() {
  // Linux's counterpart of "ipconfig /flushdns".
  auto run = platform::run_and_capture("resolvectl", {"flush-caches"});
  if (!run) return std::unexpected(model::HostsError::io(run.error()));
  return platform::to_lossy_utf8(run->standard_output);
}

void flush_dns_in_background() {
  std::thread([] { (void)flush_dns(); }).detach();
}

}  // namespace pelko::commands::hosts
