#include "features/update/command/check_update.hpp"

#include "features/update/service/update_service.hpp"

namespace pelko::features::update {

model::HostsResult<UpdateCheckResult> check_update(commands::hosts::AppState& state, std::optional<bool> force,
                                                   const ServiceSettings& settings) {
  const std::string locale = state.config().lock()->locale;
  return run_update_check(state.paths(), locale, force.value_or(false), settings,
                          [&](const model::AppConfig& stored) {
                            auto config = state.config().lock();
                            config->install_id = stored.install_id;
                            config->last_update_check_at = stored.last_update_check_at;
                            config->min_update_check_interval_seconds = stored.min_update_check_interval_seconds;
                          });
}

}  // namespace pelko::features::update
