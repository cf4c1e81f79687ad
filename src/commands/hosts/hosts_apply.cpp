#include "commands/hosts/hosts_apply.hpp"

#include <algorithm>
#include <iterator>

#include "commands/hosts/dns_flush.hpp"
#include "storage/hosts_file.hpp"

namespace pelko::commands::hosts {

model::HostsResult<void> write_hosts_file(AppState& state) {
  std::vector<model::HostGroup> switched_on;
  {
    // Only switched-on groups are rendered, so only they are copied.
    auto groups = state.groups().lock();
    std::ranges::copy_if(*groups, std::back_inserter(switched_on), &model::HostGroup::enabled);
  }
  const auto [hosts_path, flush_on_save] = [&] {
    auto config = state.config().lock();
    return std::pair{config->hosts_path, config->flush_dns_on_save};
  }();

  const auto applied = storage::apply_hosts(switched_on, hosts_path, state.paths().data_dir(), state.hosts_write_lock());
  if (!applied) return std::unexpected(applied.error());
  if (*applied && flush_on_save) (void)flush_dns();
  return {};
}

}  // namespace pelko::commands::hosts
