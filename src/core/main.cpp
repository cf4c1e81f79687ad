// The core: holds the store and runs the commands that need root, for the desktop program at the
// other end of the socket on its standard input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/hosts/app_state.hpp"
#include "commands/hosts/startup_load.hpp"
#include "core/core_app_handle.hpp"
#include "core/core_paths.hpp"
#include "core/desktop_user.hpp"
#include "core/frame_server.hpp"
#include "core/store_claim.hpp"
#include "core_channel/frame_socket.hpp"
#include "features/update/service/service_settings.hpp"
#include "storage/config_file.hpp"

namespace {

using namespace pelko;

// The socket, taken off the standard streams: nothing a library prints may land in it.
platform::UniqueFd take_socket() {
  platform::UniqueFd socket(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing >= 0) {
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::close(nothing);
  }
  return socket;
}

void tell(const core_channel::FrameSocket& socket, core_channel::FrameKind kind, std::string text = {}) {
  (void)socket.send(core_channel::Frame{.kind = kind, .id = 0, .name = {}, .body = std::move(text), .body_file = {}});
}

}  // namespace

int main() {
  ::umask(077);
  const core_channel::FrameSocket socket(take_socket());
  const storage::AppPaths paths = core::core_paths();
  ::mkdir(paths.app_dir.c_str(), 0700);  // the installed state folder; one that exists stays as it is
  auto claim = core::claim_store(paths, core::desktop_user_id());
  if (!claim) {
    tell(socket, core_channel::FrameKind::refused, std::move(claim.error()));
    return 1;
  }
  commands::hosts::AppState state(paths, storage::load_config(paths));
  tell(socket, core_channel::FrameKind::ready);
  // The environment is not the user's to set for a root process: the build's service only.
  core::CoreAppHandle handle(state, features::update::service_settings_from_build(
                                        [](std::string_view) { return std::optional<std::string>(); }));
  handle.spawn([&state] { commands::hosts::load_groups_ahead(state); });
  core::serve_frames(socket, lib::core_commands(), handle);
  return 0;
}
