// Development bridge: the program's command table over HTTP on loopback, so the
// page can run in a browser against the real native commands.
#include <iostream>
#include <span>

#include "commands/hosts/app_state.hpp"
#include "devserver/dev_app_handle.hpp"
#include "devserver/http_bridge.hpp"
#include "devserver/options.hpp"
#include "features/update/service/service_settings.hpp"
#include "platform/environment.hpp"
#include "storage/config_file.hpp"

int main(int argc, char** argv) {
  using namespace pelko;
  auto options = devserver::parse_options(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
  if (!options) {
    std::cerr << options.error() << "\n" << devserver::usage << "\n";
    return 2;
  }
  const storage::AppPaths paths{options->app_dir, options->system_hosts};
  commands::hosts::AppState state(paths, storage::load_config(paths));
  auto update_service = features::update::service_settings_from_build(platform::process_environment);
  update_service.trusted_ca_file = options->update_ca;
  devserver::DevAppHandle app(state, std::move(update_service));
  devserver::HttpBridge bridge(*options, app);
  if (auto served = bridge.serve(); !served) {
    std::cerr << served.error() << "\n";
    return 1;
  }
  return 0;
}
