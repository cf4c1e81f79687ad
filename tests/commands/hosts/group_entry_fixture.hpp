#pragma once
// Group and entry commands called through the real dispatcher, as the page calls them.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "model/json_forms.hpp"
#include "storage/group_store.hpp"
#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::testing {

class GroupEntryCommands : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // Loaded as the page does at start, then without the group that the load made: no group at all.
  GroupEntryCommands() {
    const json seeded = app.ok("read_hosts_file");
    app.ok("delete_group", {{"groupId", seeded.at(0)["id"]}});
  }

  json ok(const std::string& command, json args) { return app.ok(command, std::move(args)); }
  std::string error(const std::string& command, json args) { return app.error(command, std::move(args)); }

  // A new group holding the entries of the hosts text.
  json import(const std::string& text, const std::string& name = "G") {
    return ok("import_from_text", {{"text", text}, {"groupName", name}});
  }

  std::filesystem::path data_dir() const { return app.paths().data_dir(); }
  std::filesystem::path manifest_file() const { return data_dir() / "manifest.json"; }
  json manifest() const { return json::parse(read_bytes(manifest_file())); }

  // The group list as the next start would load it from disk.
  std::vector<model::HostGroup> stored_groups() {
    auto loaded = storage::load_groups(app.paths());
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no manifest" : loaded.error().display());
    return loaded && *loaded ? std::move(**loaded) : std::vector<model::HostGroup>{};
  }

  std::vector<model::HostGroup> memory_groups() { return app.state()->groups().copy(); }

  // Puts the group's update time far back, so that a new stamp shows.
  void age_group(const std::string& group_id) {
    auto groups = app.state()->groups().lock();
    for (auto& group : *groups) {
      if (group.id == group_id) group.updated_at = model::Timestamp(0, 0);
    }
  }

  static constexpr std::string_view epoch = "1970-01-01T00:00:00Z";

  TempDir dir;
  TestApp app{dir.path()};
};

}  // namespace pelko::testing
