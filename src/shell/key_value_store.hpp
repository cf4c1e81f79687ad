#pragma once
// Small JSON stores for the page, each a file in the application's data folder.

#include <expected>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/plugin.hpp"

namespace pelko::shell {

class KeyValueStore final : public Plugin {
 public:
  // An empty folder means the user's data folder joined with the application identifier.
  explicit KeyValueStore(std::filesystem::path folder = {});

  std::string_view name() const override { return "store"; }
  PluginInit initialize(App& app) override;
  bool handle_command(BuiltinCall& builtin, App& app) override;

 private:
  // The store's values, read from its file on first use; a store name is a plain file name.
  std::expected<nlohmann::json*, std::string> open(const std::string& store);
  std::expected<void, std::string> save(const std::string& store);
  std::expected<void, std::string> reload(const std::string& store);

  std::filesystem::path folder_;
  std::map<std::string, nlohmann::json> stores_;
};

}  // namespace pelko::shell
