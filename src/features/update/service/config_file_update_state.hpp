#pragma once

#include <functional>
#include <string>

#include "features/update/service/update_state.hpp"
#include "storage/app_paths.hpp"

namespace pelko::features::update {

// Called, under the file lock, with config.json as the call leaves it.
using StoredConfigHandler = std::function<void(const model::AppConfig&)>;

// The state in config.json of `paths` (read and written under its lock), with `locale` in use;
// `on_stored` mirrors it in memory: it runs, under the file lock, with config.json as a refresh or
// a store leaves it.
class ConfigFileUpdateState final : public UpdateState {
 public:
  ConfigFileUpdateState(const storage::AppPaths& paths, std::string locale, StoredConfigHandler on_stored);
  model::HostsResult<model::AppConfig> read() override;
  model::HostsResult<void> refresh() override;
  model::HostsResult<void> store(const model::AppConfig& checked) override;

 private:
  const storage::AppPaths& paths_;
  std::string locale_;
  StoredConfigHandler on_stored_;
};

}  // namespace pelko::features::update
