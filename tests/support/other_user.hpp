#pragma once
// Tries from another account of the machine: uid and gid 65534 without supplementary groups,
// reached through setpriv, which needs the tests to run as root.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_output.hpp"

extern char** environ;

namespace pelko::testing {

inline constexpr uid_t other_uid = 65534;
inline constexpr gid_t other_gid = 65534;

// Why the other account cannot be used here, or nothing when it can.
inline std::optional<std::string> other_user_unavailable() {
  if (::geteuid() != 0) return "the tests do not run as root, so they cannot act as uid 65534";
  if (::access("/usr/bin/setpriv", X_OK) != 0) return "/usr/bin/setpriv is missing";
  return std::nullopt;
}

// A command run as the other account; its output and error stream are read as they come.
class OtherUserProcess {
 public:
  explicit OtherUserProcess(const std::vector<std::string>& command) {
    std::vector<std::string> args{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output_.write_end(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_.write_end(), STDERR_FILENO);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    output_.close_write_end();
    if (failed != 0) throw std::runtime_error("cannot start setpriv");
  }
  OtherUserProcess(const OtherUserProcess&) = delete;
  OtherUserProcess& operator=(const OtherUserProcess&) = delete;
  ~OtherUserProcess() {
    if (!exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Whether `text` arrived before the process ended or a while passed.
  bool wait_for_output(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text_.find(text) == std::string::npos) {
      if (!output_.read_some(text_, deadline)) return false;
    }
    return true;
  }

  // The exit code (128 + signal when killed), with all of the output read.
  int wait_for_exit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output_.read_some(text_, deadline)) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exit_code_;
  }

  const std::string& output() const { return text_; }

 private:
  ChildOutput output_;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::string text_;
};

}  // namespace pelko::testing
