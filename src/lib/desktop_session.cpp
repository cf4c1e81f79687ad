#include "lib/desktop_session.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/environment.hpp"

namespace pelko::lib {
namespace {

struct DesktopUser {
  uid_t uid;
  gid_t gid;
  std::string name;
  std::string home;
};

std::optional<uid_t> user_id_in(const char* variable) {
  const auto text = platform::process_environment(variable);
  if (!text || text->empty()) return std::nullopt;
  uid_t user = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), user);
  if (error != std::errc() || end != text->data() + text->size() || user == 0) return std::nullopt;
  return user;
}

// The user that sudo or pkexec ran the program for, when there is a display to show it on.
std::optional<DesktopUser> user_to_become() {
  if (!platform::process_environment("DISPLAY")) return std::nullopt;
  auto uid = user_id_in("SUDO_UID");
  if (!uid) uid = user_id_in("PKEXEC_UID");
  if (!uid) return std::nullopt;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(*uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return DesktopUser{found->pw_uid, found->pw_gid, found->pw_name, found->pw_dir};
}

bool owned_folder(const std::string& path, uid_t owner) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == owner;
}

std::expected<void, std::string> become(const DesktopUser& user) {
  if (::initgroups(user.name.c_str(), user.gid) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
    return std::unexpected("could not become the user " + user.name);
  }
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
  auto held = HeldCore::fork(core, user->uid);
  if (!held) return std::unexpected(std::move(held.error()));
  if (auto became = become(*user); !became) return std::unexpected(std::move(became.error()));
  return CoreStarter(core, false, std::move(*held));
}

}  // namespace pelko::lib
