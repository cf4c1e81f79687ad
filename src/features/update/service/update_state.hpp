#pragma once
// Where the update check keeps what it needs between checks: the install id, the time of the last
// check and the interval in force, in config.json and mirrored in memory. The process that holds
// the store reaches them directly; the desktop program asks its core.

#include "model/app_config.hpp"
#include "model/hosts_error.hpp"

namespace pelko::features::update {

class UpdateState {
 public:
  virtual ~UpdateState() = default;

  // config.json as it is now, with the locale in use.
  virtual model::HostsResult<model::AppConfig> read() = 0;
  // After a throttled check: memory takes the three fields from config.json as it is now.
  virtual model::HostsResult<void> refresh() = 0;
  // After a real check: its three fields over what config.json holds at that moment, and in memory.
  virtual model::HostsResult<void> store(const model::AppConfig& checked) = 0;
};

}  // namespace pelko::features::update
