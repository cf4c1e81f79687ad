#pragma once
// Groups as hosts-format text: import, export, the text view and its save.
// Entries read from text get fresh ids.

#include <functional>
#include <string>

#include "commands/hosts/app_state.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// A new, switched-on group holding every entry of the text (marker blocks
// merged, their names dropped). Writes the manifest, then the group's file.
model::HostsResult<model::HostGroup> import_from_text(AppState& state, const std::string& text,
                                                      const std::string& group_name);

// What a command hands over instead of returning a copy: the group as the list holds it, under
// the group-list lock, once every write has succeeded. A reply of a blocklist-sized group is
// written from it without a second list of its entries.
using GroupView = std::function<void(const model::HostGroup&)>;

// The same import; the text is taken over and dropped once parsed.
model::HostsResult<void> import_from_text_into(AppState& state, std::string text, const std::string& group_name,
                                               const GroupView& view);

// The group's entries as group-file text.
model::HostsResult<std::string> export_group(AppState& state, const std::string& group_id);

// The text that the text view shows and saves back: the group's export text, whether the
// group is switched on or not.
model::HostsResult<std::string> get_group_text(AppState& state, const std::string& group_id);

// Replaces the group's entries by those of the text. Writes the group's file, then the manifest.
model::HostsResult<model::HostGroup> update_group_from_text(AppState& state, const std::string& group_id,
                                                            const std::string& text);

// The same replacement; the text is taken over and dropped once parsed.
model::HostsResult<void> update_group_from_text_into(AppState& state, const std::string& group_id, std::string text,
                                                     const GroupView& view);

}  // namespace pelko::commands::hosts
