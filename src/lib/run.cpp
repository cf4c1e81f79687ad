#include "lib/run.hpp"

#include <cstdlib>
#include <string>

#include "embedded/pelko_page_assets.hpp"
#include "features/update/service/service_settings.hpp"
#include "lib/assemble_app.hpp"
#include "lib/fatal_stop.hpp"
#include "lib/desktop_session.hpp"
#include "lib/manifest_thread.hpp"
#include "platform/environment.hpp"

namespace pelko::lib {
namespace {

// Set only by the start-up benchmark and the desktop tests.
constexpr const char* command_trace_variable = "PELKO_TRACE_COMMANDS";

std::optional<std::filesystem::path> command_trace() {
  auto file = platform::process_environment(command_trace_variable);
  if (!file || file->empty()) return std::nullopt;
  return std::filesystem::path(*file);
}

}  // namespace

void run() {
  // First of all: nothing may open the display as root for a desktop user.
  auto core = prepare_desktop_session();
  if (!core) fatal_stop(core.error());

  shell::Builder builder;
  assemble_app(builder, AppParts{std::move(*core),
                                 features::update::service_settings_from_build(platform::process_environment),
                                 command_trace()});

  auto context = build_context_on_manifest_thread(shell::AssetSet{embedded::pelko_page_assets(), {}, {}});

  int exit_code = 0;
  {
    auto app = builder.build(std::move(context));
    if (!app) fatal_stop("running the application failed: " + app.error());
    exit_code = app->run();
  }
  std::exit(exit_code);
}

}  // namespace pelko::lib
