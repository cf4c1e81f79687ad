#pragma once
// Starting the core: through pkexec (the system's elevation prompt) for a desktop user, as a plain
// child for root.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/unique_fd.hpp"

namespace pelko::lib {

// Why the program cannot go on without its core, and the code it ends with.
struct CoreUnavailable {
  int exit_code;
  std::string message;
};

// Exit codes of the desktop program when it has no core (the README names them).
inline constexpr int exit_rights_not_granted = 3;
inline constexpr int exit_no_pkexec = 4;
inline constexpr int exit_core_refused = 5;

struct StartedCore {
  platform::UniqueFd socket;
  pid_t pid = -1;
  bool through_pkexec = false;
};

// A core child forked while the program was still root, waiting to be let go: a root program
// that becomes the desktop user keeps a root core.
class HeldCore {
 public:
  // Forks it; the child waits for `release` or for the program's end.
  static std::expected<HeldCore, std::string> fork(const std::filesystem::path& core, uid_t desktop_user);
  HeldCore(HeldCore&&) = default;
  HeldCore& operator=(HeldCore&&) = default;

  StartedCore release() &&;

 private:
  HeldCore(StartedCore started, platform::UniqueFd go) : started_(std::move(started)), go_(std::move(go)) {}
  StartedCore started_;
  platform::UniqueFd go_;
};

// How this program starts its core, each time it needs one.
class CoreStarter {
 public:
  // As root, the core is a plain child (with no user to become, `desktop_user` is root); as
  // anyone else it goes through pkexec. A held core serves the first start.
  CoreStarter(std::filesystem::path core, bool as_root, std::optional<HeldCore> held);

  std::expected<StartedCore, CoreUnavailable> start();

  // What the ended start-up of a core says: its exit status read as pkexec's.
  CoreUnavailable failure_of(const StartedCore& started, int wait_status) const;

 private:
  std::filesystem::path core_;
  bool as_root_;
  std::optional<HeldCore> held_;
};

// The core's executable: beside this program in the build tree, else where it is installed.
std::filesystem::path core_executable();

}  // namespace pelko::lib
