/*
 * Starts a program through posix_spawnp with standard input and standard error on /dev/null and
 * standard output on a pipe, reads that pipe to end of file, then reaps the child. Descriptor and
 * SpawnActions release the pipe ends and the spawn actions on every return path. The parent must
 * drop its write end before reading, and the child is reaped even when reading fails.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace pelko::platform {
namespace {

// Closes the descriptor it holds when reset or destroyed; -1 means it holds none.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  int* out() { return &fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads until end of file; EINTR is retried.
IoResult<std::string> read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      return std::unexpected(IoError::from_errno(errno));
    }
  }
}

IoResult<int> wait_for(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(IoError::from_errno(errno));
  }
  // The raw wait status, which the caller decodes with the W* macros.
  return status;
}

}  // namespace

IoResult<ProcessOutput> run_and_capture(std::string_view program, const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps the pipe out of children that other threads start meanwhile.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(IoError::from_errno(errno));
  Descriptor read_end(fds[0]);
  Descriptor write_end(fds[1]);

  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // posix_spawnp takes mutable NUL-terminated strings, so the program name and each argument are
  // copied and argv points into the copies, which outlive the call; argv[0] is the program as
  // given.
  std::string program_name(program);
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(program_name.data());
  std::vector<std::string> arg_copies(args);
  for (auto& arg : arg_copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  // The spawn call reports failure in its return value, not in errno.
  if (const int error = ::posix_spawnp(&child, program_name.c_str(), actions.get(), nullptr, argv.data(), environ);
      error != 0) {
    return std::unexpected(IoError::from_errno(error));
  }
  // Only the child may hold the write end, or the read below never sees end of file.
  write_end.reset();

  auto output = read_all(read_end.get());
  // The child is waited for before the read's result is checked, so a read error still reaps it; a
  // wait failure is reported ahead of a read failure.
  auto status = wait_for(child);
  if (!status) return std::unexpected(std::move(status.error()));
  if (!output) return std::unexpected(std::move(output.error()));

  ProcessOutput result;
  // Only one of exit_code and signal is set, depending on whether the child exited or was killed
  // by a signal.
  if (WIFEXITED(*status)) result.exit_code = WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) result.signal = WTERMSIG(*status);
  result.standard_output = std::move(*output);
  return result;
}

}  // namespace pelko::platform
