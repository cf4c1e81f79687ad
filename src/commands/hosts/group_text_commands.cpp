#include "commands/hosts/group_text_commands.hpp"

#include <vector>

#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/lookup.hpp"
#include "commands/hosts/validation.hpp"
#include "parser/hosts_parser.hpp"

namespace pelko::commands::hosts {
namespace {

// Every entry of the text, group by group as the parser gives them.
model::HostsResult<std::vector<model::HostEntry>> entries_of_text(const std::string& text) {
  auto parsed = parser::parse_hosts(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return parser::flatten_entries(std::move(*parsed));
}

// The group that `run` hands over, copied.
template <class Run>
model::HostsResult<model::HostGroup> copy_of(Run&& run) {
  model::HostGroup copy;
  auto done = run([&](const model::HostGroup& group) { copy = group; });
  if (!done) return std::unexpected(std::move(done.error()));
  return copy;
}

}  // namespace

model::HostsResult<void> import_from_text_into(AppState& state, std::string text, const std::string& group_name,
                                               const GroupView& view) {
  if (auto valid = validate_group_name(group_name); !valid) return std::unexpected(std::move(valid.error()));
  auto entries = entries_of_text(text);
  std::string().swap(text);
  if (!entries) return std::unexpected(std::move(entries.error()));
  auto group = model::HostGroup::create(group_name);
  group.entries = std::move(*entries);

  auto groups = lock_loaded_groups(state);
  if (!groups) return std::unexpected(std::move(groups.error()));
  (*groups)->push_back(std::move(group));
  if (auto saved = save_appended_group(state.paths(), **groups); !saved) return std::unexpected(std::move(saved.error()));
  view((*groups)->back());
  return {};
}

model::HostsResult<model::HostGroup> import_from_text(AppState& state, const std::string& text,
                                                      const std::string& group_name) {
  return copy_of(
      [&](const GroupView& view) { return import_from_text_into(state, text, group_name, view); });
}

model::HostsResult<std::string> export_group(AppState& state, const std::string& group_id) {
  auto groups = state.groups().lock();
  auto group = find_group(*groups, group_id);
  if (!group) return std::unexpected(std::move(group.error()));
  return parser::render_entries((*group)->entries);
}

model::HostsResult<std::string> get_group_text(AppState& state, const std::string& group_id) {
  // The group's own text, switched on or not: the text view saves what it shows back into the
  // group, so showing the hosts file would drop the switched-off entries, edits not yet applied
  // and bring in the lines of every other switched-on group.
  return export_group(state, group_id);
}

model::HostsResult<void> update_group_from_text_into(AppState& state, const std::string& group_id, std::string text,
                                                     const GroupView& view) {
  auto entries = entries_of_text(text);
  std::string().swap(text);
  if (!entries) return std::unexpected(std::move(entries.error()));
  return edit_group(
      state, group_id,
      [&](model::HostGroup& group) -> model::HostsResult<void> {
        group.entries = std::move(*entries);
        return {};
      },
      view);
}

model::HostsResult<model::HostGroup> update_group_from_text(AppState& state, const std::string& group_id,
                                                            const std::string& text) {
  return copy_of(
      [&](const GroupView& view) { return update_group_from_text_into(state, group_id, text, view); });
}

}  // namespace pelko::commands::hosts
