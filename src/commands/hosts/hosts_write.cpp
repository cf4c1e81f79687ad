#include "commands/hosts/hosts_write.hpp"

namespace pelko::commands::hosts {

storage::HostsWriteAccess hosts_write_access(AppState& state) {
  return storage::HostsWriteAccess{state.paths().data_dir(), state.hosts_write_lock()};
}

model::HostsResult<HostsWriteMark> HostsWriteMark::begin(const storage::AppPaths& paths, std::string hosts_path) {
  auto before = storage::read_hosts_write_record(paths);
  storage::HostsWriteRecord pending{hosts_path, before ? before->digest : std::string(), true};
  if (auto written = storage::write_hosts_write_record(paths, pending); !written) return std::unexpected(written.error());
  return HostsWriteMark(paths, std::move(hosts_path), std::move(before));
}

model::HostsResult<void> HostsWriteMark::settle(std::string_view bytes) { return record_hosts_read(*paths_, hosts_path_, bytes); }

model::HostsResult<void> HostsWriteMark::cancel() {
  if (!before_) return storage::remove_hosts_write_record(*paths_);
  return storage::write_hosts_write_record(*paths_, *before_);
}

model::HostsResult<void> record_hosts_read(const storage::AppPaths& paths, const std::string& hosts_path,
                                           std::string_view bytes) {
  return storage::write_hosts_write_record(paths, {hosts_path, storage::content_digest(bytes), false});
}

}  // namespace pelko::commands::hosts
