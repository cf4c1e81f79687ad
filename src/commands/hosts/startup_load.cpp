#include "commands/hosts/startup_load.hpp"

#include <algorithm>
#include <string>

#include "commands/hosts/active_group.hpp"
#include "commands/hosts/adopted_entries.hpp"
#include "commands/hosts/cut_hosts_write.hpp"
#include "commands/hosts/hosts_write.hpp"
#include "commands/hosts/lookup.hpp"
#include "commands/hosts/rebuilt_list.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/file_status.hpp"
#include "platform/files.hpp"
#include "storage/group_store.hpp"
#include "storage/hosts_file.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {
namespace {

using Groups = std::vector<model::HostGroup>;
using model::HostsResult;

// The stored groups, or none without a manifest, once a store change that a
// crash cut short is finished or undone. A store in which two groups share a
// file is given distinct files here, before anything else writes it.
HostsResult<Groups> load_store(const storage::AppPaths& paths) {
  storage::settle_store_change(paths);
  if (!storage::manifest_exists(paths)) return Groups{};
  auto loaded = storage::load_groups(paths);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  Groups groups = std::move(*loaded).value_or(Groups{});
  std::vector<std::string> stored;
  stored.reserve(groups.size());
  for (const auto& group : groups) stored.push_back(storage::group_file_name(group));
  const auto moved = storage::assign_file_names(groups, std::nullopt, stored);
  if (moved.empty()) return groups;
  if (auto changed = storage::change_store(paths, stored, groups, moved); !changed) {
    return std::unexpected(std::move(changed.error()));
  }
  return groups;
}

bool no_group_has_entries(const Groups& groups) {
  return std::ranges::all_of(groups, [](const model::HostGroup& group) { return group.entries.empty(); });
}

// An unreadable hosts file, or one without groups, seeds nothing. The seeded
// groups are what the file held, so its text counts as read by this program:
// only a later change by someone else is an outside edit.
HostsResult<void> seed_from_hosts_file(const storage::AppPaths& paths, const std::string& hosts_path, Groups& working) {
  auto read = storage::read_hosts_text(hosts_path, paths.rights_for(hosts_path));
  if (!read) return {};
  auto parsed = parser::parse_hosts(read->text());
  if (!parsed || parsed->empty()) return {};
  working = std::move(*parsed);
  if (auto stored = store_rebuilt_list(paths, working, working.size()); !stored) return stored;
  // Unrecorded, the next load compares again, as it would without a record.
  (void)record_hosts_read(paths, hosts_path, read->bytes);
  return {};
}

// The write record when it speaks of this hosts path.
std::optional<storage::HostsWriteRecord> record_of(const storage::AppPaths& paths, const std::string& hosts_path) {
  auto record = storage::read_hosts_write_record(paths);
  if (record && record->path == hosts_path) return record;
  return std::nullopt;
}

// The entries of the hosts file as this program last wrote or read it, when its text is kept.
std::optional<std::vector<model::HostEntry>> last_known_entries(const storage::AppPaths& paths,
                                                                const std::optional<storage::HostsWriteRecord>& settled) {
  if (!settled) return std::nullopt;
  auto text = storage::kept_hosts_write_text(paths, *settled);
  if (!text) return std::nullopt;
  auto parsed = parser::parse_hosts(*text);
  if (!parsed) return std::nullopt;
  return parser::flatten_entries(std::move(*parsed));
}

// When someone else changed the hosts file since this program last wrote or
// read it, the active group takes in what they changed (adopted_entries.hpp),
// measured against the file's text as this program left it. Without a settled
// record of this path (a new hosts path) the group's switched-on entries stand
// in for that text. A file that cannot be read or parsed, and one this program
// left as it is, leave the group as it is. Returns whether the group changed.
HostsResult<bool> reconcile_with_hosts_file(const storage::AppPaths& paths, const std::string& hosts_path,
                                            const std::optional<storage::HostsWriteRecord>& settled,
                                            model::HostGroup& active, const Groups& working) {
  auto read = storage::read_hosts_text(hosts_path, paths.rights_for(hosts_path));
  if (!read) return false;
  if (settled && settled->digest == storage::content_digest(read->bytes)) return false;
  auto parsed = parser::parse_hosts(read->text());
  if (!parsed) return false;
  const bool changed = adopt_hosts_file_changes(active.entries, parser::flatten_entries(std::move(*parsed)),
                                                last_known_entries(paths, settled));
  if (changed) {
    active.updated_at = model::Timestamp::now();
    if (auto written = storage::write_group_file(paths, active); !written) return std::unexpected(written.error());
    if (auto saved = storage::save_manifest(paths, working); !saved) return std::unexpected(saved.error());
  }
  // Unrecorded, the next load compares again, as it would without a record.
  (void)record_hosts_read(paths, hosts_path, read->bytes);
  return changed;
}

// Whether the hosts file holds the lines the list renders, so that a save would change none.
// A file written by hand or by another program may hold them in a form of its own (no banner,
// other comments): its switched-on lines count, in order.
bool hosts_file_holds(const storage::AppPaths& paths, const std::string& hosts_path, const Groups& groups) {
  const auto read = storage::read_hosts_text(hosts_path, paths.rights_for(hosts_path));
  if (!read) return false;
  return parser::renders_to(groups, read->bytes) || parser::holds_enabled_lines(read->text(), groups);
}

void switch_on_only(Groups& groups, std::string_view id) {
  for (auto& group : groups) group.enabled = group.id == id;
}

struct Loaded {
  Groups groups;
  LoadReport report;
};

HostsResult<Loaded> load_groups(AppState& state) {
  const storage::AppPaths& paths = state.paths();
  auto [hosts_path, active_id] = [&] {
    auto config = state.config().lock();
    return std::pair{config->hosts_path, config->active_group_id};
  }();

  auto working = load_store(paths);
  if (!working) return std::unexpected(std::move(working.error()));
  LoadReport report;

  const auto record = record_of(paths, hosts_path);
  // A write cut short leaves its own state of the file, which is finished below, not taken
  // as it is: neither to seed the store nor as an outside edit. A pending write whose file
  // holds anything else met an edit by someone else, and that counts as any edit does.
  const auto cut = own_cut_hosts_write(paths, record);
  const auto settled = record && !record->pending ? record : std::nullopt;
  // A restore cut short once the store named the group it restored is finished: that group is the active one.
  if (cut && cut->record.activates && *cut->record.activates != active_id && find_group(*working, *cut->record.activates)) {
    if (auto recorded = record_active_group(state, *cut->record.activates); !recorded) {
      return std::unexpected(std::move(recorded.error()));
    }
    active_id = *cut->record.activates;
  }

  if (!cut && no_group_has_entries(*working)) {
    if (auto seeded = seed_from_hosts_file(paths, hosts_path, *working); !seeded) {
      return std::unexpected(std::move(seeded.error()));
    }
  }
  if (working->empty()) {
    working->push_back(model::HostGroup::create(parser::default_group_name));
    if (auto stored = store_rebuilt_list(paths, *working, 1); !stored) return std::unexpected(std::move(stored.error()));
  }

  model::HostGroup* active = nullptr;
  if (!active_id.empty()) {
    if (auto found = find_group(*working, active_id)) active = *found;
  }
  if (active != nullptr) {
    if (!cut) {
      auto reconciled = reconcile_with_hosts_file(paths, hosts_path, settled, *active, *working);
      if (!reconciled) return std::unexpected(std::move(reconciled.error()));
      if (*reconciled) report.adopted_group_id = active_id;
    }
    // In memory only: the manifest keeps the switches it has.
    switch_on_only(*working, active_id);
  } else {
    const std::string first_id = working->front().id;
    switch_on_only(*working, first_id);
    if (auto recorded = record_active_group(state, first_id); !recorded) return std::unexpected(std::move(recorded.error()));
    if (auto saved = storage::save_manifest(paths, *working); !saved) return std::unexpected(std::move(saved.error()));
  }
  if (cut) finish_cut_hosts_write(state, *cut, *working);
  report.hosts_file_current = hosts_file_holds(paths, hosts_path, *working);
  return Loaded{std::move(*working), std::move(report)};
}

// The list the load ahead kept, while nothing it was made from has changed.
std::optional<Loaded> list_loaded_ahead(AppState& state) {
  auto kept = state.load_ahead().take();
  if (!kept || kept->inputs != load_inputs(state)) return std::nullopt;
  return Loaded{std::move(kept->groups), std::move(kept->report)};
}

}  // namespace

LoadInputs load_inputs(AppState& state) {
  LoadInputs inputs;
  {
    auto config = state.config().lock();
    inputs.hosts_path = config->hosts_path;
    inputs.active_group_id = config->active_group_id;
  }
  const auto add = [&](const std::filesystem::path& path) {
    std::optional<FileContent> content;
    if (const auto bytes = platform::read_file(path)) content = FileContent{bytes->size(), std::hash<std::string>{}(*bytes)};
    inputs.files.emplace_back(path.string(), content);
  };
  const std::filesystem::path data_dir = state.paths().data_dir();
  if (auto names = platform::list_directory(data_dir)) {
    std::ranges::sort(*names);
    for (const auto& name : *names) add(data_dir / name);
  }
  add(inputs.hosts_path);
  return inputs;
}

void load_groups_ahead(AppState& state) {
  if (!state.load_ahead().begin()) return;
  std::optional<LoadAhead::Kept> kept;
  // Taken after the load, so that what it wrote itself counts as read.
  if (auto loaded = load_groups(state)) {
    kept = LoadAhead::Kept{std::move(loaded->groups), load_inputs(state), std::move(loaded->report)};
  }
  state.load_ahead().finish(std::move(kept));
}

HostsResult<void> read_hosts_file_into(AppState& state, const std::function<void(const LoadedGroups&)>& use) {
  auto ahead = list_loaded_ahead(state);
  auto loaded = ahead ? HostsResult<Loaded>(std::move(*ahead)) : load_groups(state);
  auto groups = state.groups().lock();
  if (!loaded) {
    *state.last_load().lock() = std::unexpected(loaded.error());
    return std::unexpected(std::move(loaded.error()));
  }
  *state.last_load().lock() = {};
  *groups = std::move(loaded->groups);
  use(LoadedGroups{*groups, loaded->report});
  return {};
}

HostsResult<Groups> read_hosts_file(AppState& state) {
  Groups copy;
  auto loaded = read_hosts_file_into(state, [&](const LoadedGroups& list) { copy = model::copy_groups(list.groups); });
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return copy;
}

}  // namespace pelko::commands::hosts
