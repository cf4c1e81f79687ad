#include "storage/store_change.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/file_status.hpp"
#include "platform/files.hpp"
#include "storage/group_store.hpp"

namespace pelko::storage {
namespace {

constexpr std::string_view record_name = "store-change.json";

std::filesystem::path record_path(const AppPaths& paths) { return paths.data_dir() / record_name; }

// The files that a change recorded; none without a record. A record that
// cannot be read lists nothing: only its own removal is left to do.
std::optional<std::vector<std::string>> recorded_files(const AppPaths& paths) {
  const auto text = platform::read_file(record_path(paths));
  if (!text) return std::nullopt;
  std::vector<std::string> files;
  const auto value = nlohmann::json::parse(*text, nullptr, false);
  if (!value.is_object() || !value.contains("files") || !value["files"].is_array()) return files;
  for (const auto& file : value["files"]) {
    if (file.is_string()) files.push_back(file.get<std::string>());
  }
  return files;
}

// Without the record, what a crash part-way leaves is never settled: no
// change begins without it.
model::HostsResult<void> write_record(const AppPaths& paths, const std::vector<std::string>& files) {
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  const nlohmann::json value = {{"files", files}};
  if (auto written = platform::write_file_atomic(record_path(paths),
                                                 value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
      !written) {
    return std::unexpected(
        model::HostsError::write_hosts_file("Write " + std::string(record_name) + ": " + written.error().text()));
  }
  return {};
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto first = platform::link_status(a);
  const auto second = platform::link_status(b);
  return first && second && first->device == second->device && first->inode == second->inode;
}

// Whether one of the `named` files is `file`: by name, or, where the file
// system ignores letter case, by another spelling of it.
bool in_use(const AppPaths& paths, const std::string& file, const std::vector<std::string>& named) {
  const std::string key = file_name_key(file);
  return std::ranges::any_of(named, [&](const std::string& name) {
    return name == file || (file_name_key(name) == key && same_file(paths.data_dir() / name, paths.data_dir() / file));
  });
}

// Removes the recorded files that none of `named` is, then the record once
// nothing it lists is left.
void finish(const AppPaths& paths, const std::vector<std::string>& recorded, const std::vector<std::string>& named) {
  bool all_gone = true;
  for (const auto& file : recorded) {
    if (!is_usable_file_name(file) || in_use(paths, file, named)) continue;
    if (auto removed = platform::remove_file(paths.data_dir() / file); !removed && removed.error().code != ENOENT) {
      all_gone = false;
    }
  }
  if (all_gone) (void)platform::remove_file(record_path(paths));
}

}  // namespace

model::HostsResult<void> change_store(const AppPaths& paths, const std::vector<std::string>& stored,
                                      const std::vector<model::HostGroup>& groups,
                                      const std::vector<std::size_t>& written, const GroupFileWriter& write) {
  std::vector<std::string> named;
  named.reserve(groups.size());
  for (const auto& group : groups) named.push_back(group_file_name(group));

  // A change that failed part-way left files of its own: they are settled along with this one.
  std::vector<std::string> touched = recorded_files(paths).value_or(std::vector<std::string>{});
  for (const std::size_t index : written) touched.push_back(named[index]);
  for (const auto& file : stored) {
    if (std::ranges::find(named, file) == named.end()) touched.push_back(file);
  }
  if (!touched.empty()) {
    if (auto recorded = write_record(paths, touched); !recorded) return recorded;
  }
  for (const std::size_t index : written) {
    auto done = write ? write(groups[index]) : write_group_file(paths, groups[index]);
    if (!done) return done;
  }
  if (auto saved = save_manifest(paths, groups); !saved) return saved;
  finish(paths, touched, named);
  return {};
}

void settle_store_change(const AppPaths& paths) {
  const auto recorded = recorded_files(paths);
  if (!recorded) return;
  const auto named = stored_file_names(paths);
  if (!named) return;
  finish(paths, *recorded, *named);
}

}  // namespace pelko::storage
