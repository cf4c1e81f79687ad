/*
 * Keeps the group list on disk as data/manifest.json, which holds each group's metadata, plus one
 * hosts-format file per group for its entries. A load reads the manifest, turns each element into
 * a group through as_group, then parses that group's file; a missing file counts as no entries.
 * Every write first checks that an existing manifest still reads, then creates the data folder,
 * then replaces its file whole. As a result, an unreadable manifest blocks all writes. File names
 * come from group_file_names, and a name that fails is_usable_file_name is neither read nor
 * written.
 */
#include "storage/group_store.hpp"

#include <algorithm>
#include <cerrno>

#include "model/group_meta_reader.hpp"
#include "model/json_forms.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"

namespace pelko::storage {
namespace {

using model::HostGroup;
using model::HostsError;

constexpr std::string_view manifest_name = "manifest.json";

std::filesystem::path manifest_path(const AppPaths& paths) { return paths.data_dir() / manifest_name; }

std::string file_message(std::string_view action, std::string_view group_name, const platform::IoError& error) {
  // The message uses the group's name with ".hosts", not the file name the group actually uses.
  return std::string(action) + " " + std::string(group_name) + ".hosts: " + error.text();
}

// Why the file system would refuse the name, as the error it would give.
platform::IoError unusable_name_error(std::string_view file_name) {
  // EINVAL is used only for a name containing NUL; every other reason a name is unusable is worded
  // as ENAMETOOLONG.
  return platform::IoError::from_errno(file_name.find('\0') == std::string_view::npos ? ENAMETOOLONG : EINVAL);
}

// An unusable name can never have been written, so its file counts as missing.
bool group_file_exists(const AppPaths& paths, const HostGroup& group) {
  // Usability is checked first, so no path is built from a name that could lead outside the data
  // folder.
  return is_usable_file_name(group_file_name(group)) && platform::path_exists(group_file_path(paths, group));
}

model::HostsResult<std::vector<model::GroupMeta>> read_manifest(const AppPaths& paths) {
  auto text = platform::read_text_file(manifest_path(paths));
  if (!text) return std::unexpected(HostsError::read_hosts_file("Read manifest.json: " + text.error().text()));
  auto metas = model::read_group_metas(*text);
  // describe words the parse error against the manifest text itself.
  if (!metas) return std::unexpected(HostsError::parse_hosts_file("Parse manifest.json: " + metas.error().describe(*text)));
  return std::move(*metas);
}

model::HostsResult<std::vector<model::HostEntry>> read_entries(const AppPaths& paths, const HostGroup& group) {
  // A group whose file is absent or unusable loads with no entries rather than failing.
  if (!group_file_exists(paths, group)) return std::vector<model::HostEntry>{};
  auto text = platform::read_text_file(group_file_path(paths, group));
  if (!text) return std::unexpected(HostsError::read_hosts_file(file_message("Read", group.name, text.error())));
  auto parsed = parser::parse_hosts(*text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return parser::flatten_entries(std::move(*parsed));
}

// The group an element of the manifest stands for, without its entries. Only
// this store writes "fileName"; a name that could lead outside the data folder
// counts as absent, so the group keeps to the file of its plain name.
HostGroup as_group(model::GroupMeta meta) {
  // is_usable_file_name rejects "/" and NUL, so a recorded "../x.hosts" is dropped and the group
  // uses its plain name.
  if (meta.file_name && !is_usable_file_name(*meta.file_name)) meta.file_name.reset();
  return HostGroup{std::move(meta.id), std::move(meta.name), meta.enabled, {}, meta.created_at, meta.updated_at,
                   std::move(meta.file_name)};
}

// Writes render_entries of the group's entries to its file, whole; `message` words a failure.
template <class Message>
model::HostsResult<void> write_entries(const AppPaths& paths, const HostGroup& group, Message&& message) {
  // The manifest check comes first, so no group file is written while the manifest cannot be read.
  if (auto readable = check_manifest_readable(paths); !readable) return readable;
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  const std::string file_name = group_file_name(group);
  // An unusable name fails here with the error the file system would give, without attempting the
  // write.
  if (!is_usable_file_name(file_name)) return std::unexpected(HostsError::write_hosts_file(message(unusable_name_error(file_name))));
  if (auto written = platform::write_file_atomic(paths.data_dir() / file_name, parser::render_entries(group.entries));
      !written) {
    return std::unexpected(HostsError::write_hosts_file(message(written.error())));
  }
  return {};
}

}  // namespace

model::HostsResult<void> ensure_data_dir(const AppPaths& paths) {
  const auto folder = paths.data_dir();
  // Any existing entry at that path, even a plain file, is taken as the folder.
  if (platform::path_exists(folder)) return {};
  if (auto created = platform::create_directory_tree(folder); !created) {
    return std::unexpected(HostsError::write_hosts_file("Create data dir: " + created.error().text()));
  }
  return {};
}

std::filesystem::path group_file_path(const AppPaths& paths, const HostGroup& group) {
  return paths.data_dir() / group_file_name(group);
}

bool manifest_exists(const AppPaths& paths) { return platform::path_exists(manifest_path(paths)); }

model::HostsResult<void> check_manifest_readable(const AppPaths& paths) {
  // No manifest means a fresh store, which may be written; only a manifest that exists but fails
  // to read or parse blocks writes.
  if (!manifest_exists(paths)) return {};
  if (auto metas = read_manifest(paths); !metas) return std::unexpected(std::move(metas.error()));
  return {};
}

model::HostsResult<void> save_manifest(const AppPaths& paths, const std::vector<HostGroup>& groups) {
  if (auto readable = check_manifest_readable(paths); !readable) return readable;
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  // The pretty writer cannot fail: every record field has a JSON form.
  const std::string text = model::to_json(model::to_group_metas(groups), model::json::Style::Pretty);
  if (auto written = platform::write_file_atomic(manifest_path(paths), text); !written) {
    return std::unexpected(HostsError::write_hosts_file("Write manifest.json: " + written.error().text()));
  }
  return {};
}

model::HostsResult<void> write_group_file(const AppPaths& paths, const HostGroup& group) {
  return write_entries(paths, group, [&](const platform::IoError& error) { return file_message("Write", group.name, error); });
}

model::HostsResult<void> write_renamed_group_file(const AppPaths& paths, const HostGroup& renamed,
                                                  std::string_view old_name) {
  return write_entries(paths, renamed, [&](const platform::IoError& error) {
    // Both names appear in the message; the old file is not touched here.
    return "Rename " + std::string(old_name) + ".hosts \u2192 " + renamed.name + ".hosts: " + error.text();
  });
}

model::HostsResult<std::vector<std::string>> stored_file_names(const AppPaths& paths) {
  // Without a manifest there are no stored files, so nothing is reserved.
  if (!manifest_exists(paths)) return std::vector<std::string>{};
  auto metas = read_manifest(paths);
  if (!metas) return std::unexpected(std::move(metas.error()));
  std::vector<std::string> names;
  names.reserve(metas->size());
  // as_group drops unusable recorded names, so each listed name is either a usable recorded name
  // or the plain one.
  for (auto& meta : *metas) names.push_back(group_file_name(as_group(std::move(meta))));
  return names;
}

model::HostsResult<std::optional<std::vector<HostGroup>>> load_groups(const AppPaths& paths) {
  // An empty optional rather than an empty list, so the caller can tell a store never written from
  // one with no groups.
  if (!manifest_exists(paths)) return std::optional<std::vector<HostGroup>>();
  auto metas = read_manifest(paths);
  if (!metas) return std::unexpected(std::move(metas.error()));

  std::vector<HostGroup> groups;
  groups.reserve(metas->size());
  for (auto& meta : *metas) {
    HostGroup group = as_group(std::move(meta));
    auto entries = read_entries(paths, group);
    // One unreadable or unparsable group file fails the whole load; no partial list is returned.
    if (!entries) return std::unexpected(std::move(entries.error()));
    group.entries = std::move(*entries);
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace pelko::storage
