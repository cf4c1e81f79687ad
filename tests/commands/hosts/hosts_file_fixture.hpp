#pragma once
// The hosts-file, activation, backup and DNS commands called through the real
// dispatcher, with a store and hosts files in a temporary folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/hosts/dns_stand_in.hpp"
#include "model/json_forms.hpp"
#include "parser/hosts_parser.hpp"
#include "storage/group_store.hpp"
#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::testing {

struct EntrySpec {
  std::string ip;
  std::string hostname;
  std::string comment;
  bool enabled = true;
};

class HostsFileCommands : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  json ok(const std::string& command, json args = json::object()) { return app.ok(command, std::move(args)); }
  std::string error(const std::string& command, json args = json::object()) { return app.error(command, std::move(args)); }

  // A group stamped at the epoch, so that a new stamp shows.
  static model::HostGroup group(std::string_view name, const std::vector<EntrySpec>& entries, bool enabled = true) {
    model::HostGroup made = model::HostGroup::create(name);
    made.enabled = enabled;
    made.created_at = made.updated_at = model::Timestamp(0, 0);
    for (const auto& e : entries) made.entries.push_back(model::HostEntry::create(e.ip, e.hostname, e.comment, e.enabled));
    return made;
  }

  // Writes the groups as the store on disk, as an earlier run would have left it.
  void store(std::vector<model::HostGroup> groups) {
    storage::assign_file_names(groups);
    ASSERT_TRUE(storage::save_manifest(app.paths(), groups));
    for (const auto& g : groups) ASSERT_TRUE(storage::write_group_file(app.paths(), g));
  }

  // Stores the groups and loads them the way the page does at start.
  json load(std::vector<model::HostGroup> groups, std::string active_id) {
    store(std::move(groups));
    app.state()->config().lock()->active_group_id = std::move(active_id);
    return ok("read_hosts_file");
  }

  void set_hosts_path(std::string path) { app.state()->config().lock()->hosts_path = std::move(path); }
  void set_flush_on_save(bool on) { app.state()->config().lock()->flush_dns_on_save = on; }

  std::string system_hosts() const { return app.paths().system_hosts_path; }
  std::filesystem::path data_dir() const { return app.paths().data_dir(); }
  std::filesystem::path backups() const { return app.paths().backups_dir(); }
  std::string manifest_text() const { return read_bytes(data_dir() / "manifest.json"); }
  json manifest() const { return json::parse(manifest_text()); }
  std::string config_text() const { return read_bytes(app.paths().config_file()); }
  json config_file() const { return json::parse(config_text()); }
  std::string memory() { return model::to_json(app.state()->groups().copy(), model::json::Style::Compact); }

  // A start-up load's reply without what the load reports on the switched-on group: the list as get_groups gives it.
  static json list_of(json loaded) {
    for (auto& g : loaded) {
      g.erase("adoptedHostsFileChanges");
      g.erase("hostsFileCurrent");
    }
    return loaded;
  }
  // What the load reports on its switched-on group: whether it took in outside changes, whether the file is current.
  static std::pair<bool, bool> load_report(const json& loaded) {
    for (const auto& g : loaded) {
      if (g["enabled"]) return {g["adoptedHostsFileChanges"], g["hostsFileCurrent"]};
    }
    ADD_FAILURE() << "no group is switched on";
    return {};
  }

  static std::vector<bool> switches(const json& groups) {
    std::vector<bool> on;
    for (const auto& g : groups) on.push_back(g["enabled"].get<bool>());
    return on;
  }
  static std::vector<std::string> names(const json& groups) {
    std::vector<std::string> all;
    for (const auto& g : groups) all.push_back(g["name"]);
    return all;
  }
  // "ip hostname on|off" for each entry of a group in reply form.
  static std::vector<std::string> entry_texts(const json& group) {
    std::vector<std::string> all;
    for (const auto& e : group["entries"]) {
      all.push_back(e["ip"].get<std::string>() + " " + e["hostname"].get<std::string>() +
                    (e["enabled"].get<bool>() ? " on" : " off"));
    }
    return all;
  }

  TempDir dir;
  DnsStandIn dns;  // before the app: no command of a test reaches the real resolver
  TestApp app{dir.path()};
};

}  // namespace pelko::testing
