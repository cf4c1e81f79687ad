/*
 * Starts the core process in one of three ways and reads why a start failed. A HeldCore is forked
 * early and parked on a pipe until `release` writes its word. CoreStarter::start hands that held
 * core out first, and after it spawns the core directly (as root, with a fixed environment) or
 * through pkexec (keeping the caller's environment). The fork and both spawn paths give the child
 * one end of a socket pair as its standard input and output, and keep the other end. failure_of
 * turns the wait status of a core that ended early into a CoreUnavailable.
 */
#include "lib/core_link/core_start.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core_channel/frame_socket.hpp"
#include "platform/executable_dir.hpp"

// The caller's own environment, which is passed unchanged to pkexec.
extern char** environ;

namespace pelko::lib {
namespace {

constexpr const char* pkexec_path = "/usr/bin/pkexec";

// What a root core starts with: nothing of the caller's environment.
std::vector<std::string> clean_environment(uid_t desktop_user) {
  // Exactly three entries: a fixed search path, a UTF-8 locale and the desktop user's id, so uid
  // 1000 gives PELKO_DESKTOP_UID=1000.
  return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8", "PELKO_DESKTOP_UID=" + std::to_string(desktop_user)};
}

// The pointers aim into `texts`, so `texts` must outlive the result and stay unchanged; the
// trailing null ends the list, as exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> all;
  for (auto& text : texts) all.push_back(text.data());
  all.push_back(nullptr);
  return all;
}

std::string system_error(std::string_view what, int code) { return std::string(what) + ": " + std::strerror(code); }

// Starts `argv` with the child's end of a new socket as its standard input and output.
std::expected<StartedCore, std::string> spawn_with_socket(std::vector<std::string> argv, char** environment) {
  // The first end stays with this program. The second becomes the child's standard input and
  // output, and the parent's copy of it closes when `pair` goes out of scope.
  auto pair = core_channel::make_socket_pair();
  if (!pair) return std::unexpected(std::move(pair.error()));
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pair->second.get(), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, pair->second.get(), STDOUT_FILENO);
  auto args = pointers(argv);
  pid_t pid = -1;
  // posix_spawn does no path search, so `argv[0]` must be a full path; it reports failure through
  // its return value, not errno.
  const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::unexpected(system_error("start " + argv[0], error));
  return StartedCore{std::move(pair->first), pid, false};
}

}  // namespace

std::expected<HeldCore, std::string> HeldCore::fork(const std::filesystem::path& core, uid_t desktop_user) {
  auto pair = core_channel::make_socket_pair();
  if (!pair) return std::unexpected(std::move(pair.error()));
  // The child blocks reading this pipe; O_CLOEXEC keeps the read end from surviving into the core
  // after execve.
  int go[2];
  if (::pipe2(go, O_CLOEXEC) != 0) return std::unexpected(system_error("make a pipe", errno));
  platform::UniqueFd go_read(go[0]), go_write(go[1]);
  std::string path = core.string();
  auto environment_texts = clean_environment(desktop_user);
  auto environment = pointers(environment_texts);
  // The path and environment are built before the fork, so the child only points into memory it
  // already holds.
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(system_error("fork", errno));
  if (pid == 0) {
    // Still single-threaded, before the toolkit: waits for the word, then becomes the core. Its
    // copies of the program's ends go first, or the program's end would never reach it.
    ::close(go_write.release());
    ::close(pair->first.release());
    char word = 0;
    // Retries only when interrupted. If the parent closes its end without writing, the read
    // returns zero, `word` stays 0 and the child exits without starting the core.
    while (::read(go_read.get(), &word, 1) < 0 && errno == EINTR) {
    }
    if (word != 'g') ::_exit(0);
    ::dup2(pair->second.get(), STDIN_FILENO);
    ::dup2(pair->second.get(), STDOUT_FILENO);
    char* argv[] = {path.data(), nullptr};
    ::execve(path.c_str(), argv, environment.data());
    ::_exit(127);
  }
  return HeldCore(StartedCore{std::move(pair->first), pid, false}, std::move(go_write));
}

// The write's result is dropped. If it fails, the child reads end-of-file once `go_` closes and
// exits without starting the core.
StartedCore HeldCore::release() && {
  const char word = 'g';
  (void)!::write(go_.get(), &word, 1);
  return std::move(started_);
}

CoreStarter::CoreStarter(std::filesystem::path core, bool as_root, std::optional<HeldCore> held)
    : core_(std::move(core)), as_root_(as_root), held_(std::move(held)) {}

std::expected<StartedCore, CoreUnavailable> CoreStarter::start() {
  // A held core serves only the first start. Resetting it closes the pipe, after the word was
  // already written.
  if (held_) {
    auto started = std::move(*held_).release();
    held_.reset();
    return started;
  }
  if (as_root_) {
    // Root with no user to become: the core gets the fixed environment, with root's own uid as its
    // desktop user.
    auto environment_texts = clean_environment(::getuid());
    auto environment = pointers(environment_texts);
    auto started = spawn_with_socket({core_.string()}, environment.data());
    if (!started) return std::unexpected(CoreUnavailable{exit_core_refused, std::move(started.error())});
    return std::move(*started);
  }
  // Checked up front, so a missing pkexec gets its own exit code and message rather than a spawn
  // error.
  if (::access(pkexec_path, X_OK) != 0) {
    return std::unexpected(CoreUnavailable{
        exit_no_pkexec, "Pelko Hosts needs administrator rights to change the hosts file, and asks for them with "
                        "pkexec, which is not installed. Install the package \"pkexec\" and start Pelko Hosts again."});
  }
  auto started = spawn_with_socket({pkexec_path, core_.string()}, environ);
  if (!started) return std::unexpected(CoreUnavailable{exit_core_refused, std::move(started.error())});
  started->through_pkexec = true;
  return std::move(*started);
}

CoreUnavailable CoreStarter::failure_of(const StartedCore& started, int wait_status) const {
  const bool exited = WIFEXITED(wait_status);
  const int code = exited ? WEXITSTATUS(wait_status) : 0;
  // Only a pkexec start reads codes 126 and 127 as refused rights; a held or root core that exits
  // with 127 falls through to the general message.
  if (started.through_pkexec && exited && (code == 126 || code == 127)) {
    return CoreUnavailable{exit_rights_not_granted,
                           "Pelko Hosts needs administrator rights to change the hosts file, and they were not "
                           "granted. Start Pelko Hosts again and confirm the prompt with an administrator's "
                           "password."};
  }
  // An exit with code 2 gives "with code 2" and a kill by signal 9 gives "by signal 9"; a status
  // that is neither shows signal 0.
  const std::string how = exited ? "with code " + std::to_string(code)
                                 : "by signal " + std::to_string(WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
  return CoreUnavailable{exit_core_refused, "The part of Pelko Hosts that changes the hosts file (" + core_.string() +
                                                ") ended " + how + " before it started."};
}

std::filesystem::path core_executable() {
  const auto here = platform::executable_dir();
  const auto beside = here / "pelko-hosts-core";
  std::error_code error;
  // A failed existence check counts as absent.
  if (std::filesystem::exists(beside, error)) return beside;
  const auto installed = here / PELKO_CORE_FROM_BINDIR / "pelko-hosts-core";
  auto canonical = std::filesystem::weakly_canonical(installed, error);
  // If canonicalising fails, the path is returned as it was built.
  return error ? installed : canonical;
}

}  // namespace pelko::lib
