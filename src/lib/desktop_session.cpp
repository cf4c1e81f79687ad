/*
 * Decides, while the program may still be root, who it will run as and how its core will be
 * started. Without root, the core goes through pkexec. As root with no desktop user, the program
 * stays root and turns off two launchers driven by the display. With a desktop user, a held root
 * core is forked first, and only then does the process drop to that user.
 */
#include "lib/desktop_session.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/environment.hpp"
#include "platform/user_account.hpp"

namespace pelko::lib {
namespace {

// The user that sudo or pkexec ran the program for, when there is a display to show it on.
std::optional<platform::UserAccount> user_to_become() {
  // With no display, no user is chosen. SUDO_UID comes first, and PKEXEC_UID is tried when it is
  // absent or 0, so SUDO_UID=0 with PKEXEC_UID=1000 picks 1000.
  if (!platform::process_environment("DISPLAY")) return std::nullopt;
  auto uid = platform::user_id_in_environment("SUDO_UID");
  if (!uid || *uid == 0) uid = platform::user_id_in_environment("PKEXEC_UID");
  if (!uid || *uid == 0) return std::nullopt;
  return platform::user_account(*uid);
}

bool owned_folder(const std::string& path, uid_t owner) {
  struct stat status {};
  // lstat does not follow a symlink, so only a real directory owned by `owner` passes.
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == owner;
}

std::expected<void, std::string> become(const platform::UserAccount& user) {
  // The order is groups, then gid, then uid, because once the uid is dropped the process can no
  // longer change its groups.
  if (::initgroups(user.name.c_str(), user.gid) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
    return std::unexpected("could not become the user " + user.name);
  }
  // If setuid(0) still succeeds, root could be regained, so the switch is treated as failed.
  if (::setuid(0) == 0) return std::unexpected("could not give up root for the user " + user.name);
  ::setenv("HOME", user.home.c_str(), 1);
  ::setenv("USER", user.name.c_str(), 1);
  ::setenv("LOGNAME", user.name.c_str(), 1);
  for (const char* name : {"SUDO_UID", "SUDO_GID", "SUDO_USER", "SUDO_COMMAND", "PKEXEC_UID", "XDG_RUNTIME_DIR"}) {
    ::unsetenv(name);
  }
  const std::string runtime = "/run/user/" + std::to_string(user.uid);
  if (owned_folder(runtime, user.uid)) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (::access((runtime + "/bus").c_str(), F_OK) == 0) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/bus").c_str(), 0);
    }
  }
  return {};
}

}  // namespace

std::expected<CoreStarter, std::string> prepare_desktop_session() {
  const auto core = core_executable();
  if (::geteuid() != 0) return CoreStarter(core, false, std::nullopt);
  const auto user = user_to_become();
  if (!user) {
    // A root session stays root, unshielded; at least the accessibility bus and D-Bus autolaunch,
    // which read their addresses from the display, start nothing.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return CoreStarter(core, true, std::nullopt);
  }
  // Forked before `become`, so the child keeps root while this process gives it up.
  auto held = HeldCore::fork(core, user->uid);
  if (!held) return std::unexpected(std::move(held.error()));
  if (auto became = become(*user); !became) return std::unexpected(std::move(became.error()));
  return CoreStarter(core, false, std::move(*held));
}

}  // namespace pelko::lib
