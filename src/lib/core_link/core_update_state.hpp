#pragma once

#include "features/update/service/update_state.hpp"
#include "lib/core_link/core_client.hpp"

namespace pelko::lib {

// The update check's state as the core keeps it, asked for over the socket; the caller waits
// (the check runs as a task, never on the main loop).
class CoreUpdateState final : public features::update::UpdateState {
 public:
  explicit CoreUpdateState(CoreClient& core) : core_(core) {}

  model::HostsResult<model::AppConfig> read() override;
  model::HostsResult<void> refresh() override;
  model::HostsResult<void> store(const model::AppConfig& checked) override;

 private:
  CoreClient& core_;
};

}  // namespace pelko::lib
