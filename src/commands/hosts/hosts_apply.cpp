#include "commands/hosts/hosts_apply.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "commands/hosts/dns_flush.hpp"
#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/hosts_write.hpp"
#include "commands/hosts/outside_edit_backup.hpp"
#include "storage/hosts_file.hpp"

namespace pelko::commands::hosts {

void write_json(model::json::JsonWriter& writer, const HostsFileSaved& saved) {
  if (!saved.outside_edit_backup) {
    writer.null();
    return;
  }
  writer.begin_object();
  writer.key("outsideEditBackup");
  writer.string(*saved.outside_edit_backup);
  writer.end_object();
}

model::HostsResult<HostsFileSaved> write_hosts_file(AppState& state) {
  std::vector<model::HostGroup> switched_on;
  {
    // Only switched-on groups are rendered, so only they are copied. A list that was
    // never loaded would render a hosts file without the user's entries.
    auto groups = lock_loaded_groups(state);
    if (!groups) return std::unexpected(std::move(groups.error()));
    std::ranges::copy_if(**groups, std::back_inserter(switched_on), &model::HostGroup::enabled);
  }
  const auto [hosts_path, flush_on_save] = [&] {
    auto config = state.config().lock();
    return std::pair{config->hosts_path, config->flush_dns_on_save};
  }();

  OutsideEditBackup outside(state.paths(), hosts_path);
  HostsWriteMark mark(state.paths(), hosts_path, WrittenText::Rendered);
  const auto applied =
      storage::apply_hosts(switched_on, hosts_path, hosts_write_access(state, hosts_path), outside.before(mark.before_write()));
  if (!applied) {
    (void)mark.cancel();  // a failed write leaves the file's previous bytes
    return std::unexpected(applied.error());
  }
  (void)mark.settle(applied->text);  // unsettled, the next start-up load finishes the write
  if (applied->changed && flush_on_save) (void)flush_dns(state.paths());
  return HostsFileSaved{outside.made()};
}

}  // namespace pelko::commands::hosts
