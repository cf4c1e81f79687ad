#pragma once
// Runs the development server as a child process: one that serves until the
// holder goes, or one that is expected to refuse its command line and exit.

#include <fcntl.h>
#include <poll.h>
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

extern char** environ;

namespace pelko::testing {

// The read end of a pipe whose write end the child holds.
class ChildOutput {
 public:
  ChildOutput() {
    if (pipe2(ends_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  }
  ChildOutput(const ChildOutput&) = delete;
  ChildOutput& operator=(const ChildOutput&) = delete;
  ~ChildOutput() {
    close_write_end();
    ::close(ends_[0]);
  }

  int write_end() const { return ends_[1]; }
  void close_write_end() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }

  // Reads what arrives within the deadline; false once the child closed its end.
  bool read_some(std::string& into, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{ends_[0], POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(ends_[0], buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

 private:
  int ends_[2] = {-1, -1};
};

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
