#pragma once

#include <optional>
#include <string>

#include "commands/hosts/app_state.hpp"
#include "model/hosts_error.hpp"
#include "model/json/json_writer.hpp"

namespace pelko::commands::hosts {

// What a save reports besides its success.
struct HostsFileSaved {
  // The backup that keeps the file's text, which someone else had changed since this
  // program last read or wrote it; none when it had not been changed.
  std::optional<std::string> outside_edit_backup;
};

// Nothing to report: null, the reply a save always had; else {"outsideEditBackup": file name}.
void write_json(model::json::JsonWriter& writer, const HostsFileSaved& saved);

// Applies the switched-on groups to the configured hosts file, after keeping a file changed
// outside as a backup; when the file changed and flush-on-save is set, flushes the DNS cache
// (its outcome dropped). Memory and the store are not changed.
model::HostsResult<HostsFileSaved> write_hosts_file(AppState& state);

}  // namespace pelko::commands::hosts
