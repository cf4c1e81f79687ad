#pragma once
// Runs the development server as a child process: one that serves until the
// holder goes, or one that is expected to refuse its command line and exit.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_output.hpp"

extern char** environ;

namespace pelko::testing {

class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PELKO_DEVSERVER_PATH));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdout_.write_end(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stderr_.write_end(), STDERR_FILENO);
    const int failed = posix_spawn(&pid_, PELKO_DEVSERVER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    stdout_.close_write_end();
    stderr_.close_write_end();
    if (failed != 0) throw std::runtime_error("cannot start " + std::string(PELKO_DEVSERVER_PATH));
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (!exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The port of the line "listening on http://127.0.0.1:PORT", or nothing when
  // the server ends or stays silent.
  std::optional<int> wait_until_listening() {
    static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)\n)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::smatch found;
    while (!std::regex_search(out_, found, listening)) {
      if (!stdout_.read_some(out_, deadline)) return std::nullopt;
    }
    return std::stoi(found[1]);
  }

  // The exit code once the server has ended by itself, with everything it wrote
  // to the error stream; nothing when it is still running after a while.
  std::optional<int> wait_for_exit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stderr_.read_some(err_, deadline)) {
    }
    while (!exit_code_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        ::usleep(10'000);
      }
    }
    return exit_code_;
  }

  pid_t pid() const { return pid_; }
  const std::string& error_text() const { return err_; }
  const std::string& output_text() const { return out_; }

 private:
  ChildOutput stdout_;
  ChildOutput stderr_;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::string out_;
  std::string err_;
};

}  // namespace pelko::testing
