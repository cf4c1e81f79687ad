/*
 * Carries calls to a core process over a socket and matches replies to them by id on a dedicated
 * reading thread. call stores a reply sink under a fresh id before sending. The reader hands value
 * and error frames to that sink and records ready and refused frames. On closure it reaps the
 * process, rejects each unanswered call and reports, through on_end, whether the core never became
 * ready. The destructor shuts the socket so the reader's receive returns, then joins it.
 */
#include "lib/core_link/core_connection.hpp"

#include <sys/socket.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

#include "core_channel/sealed_text.hpp"

namespace pelko::lib {
namespace {

using core_channel::Frame;
using core_channel::FrameKind;

// Far above the largest store's reply (a blocklist of a million entries is about 150 MB).
constexpr std::size_t max_reply_text = 1u << 30;

constexpr const char* ended_before_reply =
    "The part of Pelko Hosts that changes the hosts file ended before it answered; the command may not have been "
    "carried out. Try again.";

void reject(shell::ReplySink& reply, std::string text) { reply(std::unexpected(nlohmann::json(std::move(text)))); }

// Retries when interrupted; any other waitpid failure yields status 0.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  return status;
}

}  // namespace

CoreConnection::CoreConnection(StartedCore started, std::function<CoreUnavailable(int)> failure,
                               std::function<void(CoreEnd)> on_end)
    : socket_(std::move(started.socket)),
      pid_(started.pid),
      failure_(std::move(failure)),
      on_end_(std::move(on_end)),
      reader_([this] { read_replies(); }) {}

CoreConnection::~CoreConnection() {
  ::shutdown(socket_.fd(), SHUT_RDWR);
  reader_.join();
}

bool CoreConnection::ended() const {
  const std::lock_guard lock(mutex_);
  return ended_;
}

void CoreConnection::call(const std::string& name, std::string args, shell::ReplySink reply,
                          shell::FileReplySink reply_file) {
  std::uint64_t id = 0;
  {
    const std::lock_guard lock(mutex_);
    // Once the reader has marked the connection ended, new calls are rejected at once instead of
    // waiting forever.
    if (ended_) {
      reject(reply, ended_before_reply);
      return;
    }
    // The id and sink are stored under the lock before sending, so a reply that arrives quickly
    // still finds its waiter.
    id = ++last_id_;
    waiting_.emplace(id, Waiting{std::move(reply), std::move(reply_file)});
  }
  auto sent = socket_.send(Frame{.kind = FrameKind::call, .id = id, .name = name, .body = std::move(args), .body_file = {}});
  if (!sent) {
    // take finds nothing if the reader already answered this id, so the sink is not called twice.
    if (auto waiting = take(id)) reject(waiting->reply, "The command could not be sent: " + sent.error());
  }
}

std::optional<CoreConnection::Waiting> CoreConnection::take(std::uint64_t id) {
  const std::lock_guard lock(mutex_);
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return std::nullopt;
  Waiting waiting = std::move(found->second);
  waiting_.erase(found);
  return waiting;
}

void CoreConnection::answer(Frame frame) {
  auto waiting = take(frame.id);
  if (!waiting) {
    std::fprintf(stderr, "pelko-hosts: the core answered call %llu, which is not waiting\n",
                 static_cast<unsigned long long>(frame.id));
    return;
  }
  if (frame.kind == FrameKind::error) {
    // An error body that is not valid JSON is passed on as a JSON string of its raw text.
    auto error = nlohmann::json::parse(frame.body, nullptr, false);
    waiting->reply(std::unexpected(error.is_discarded() ? nlohmann::json(frame.body) : std::move(error)));
    return;
  }
  if (!frame.body_file) {
    waiting->reply(std::move(frame.body));
    return;
  }
  // A caller that accepts files gets the file itself after the size and seal check; otherwise the
  // file is mapped and its text copied into the reply.
  if (waiting->reply_file) {
    if (auto checked = core_channel::check_sealed_text(frame.body_file.get(), max_reply_text); !checked) {
      reject(waiting->reply, "The reply could not be read: " + checked.error());
      return;
    }
    waiting->reply_file(std::move(frame.body_file));
    return;
  }
  auto mapped = core_channel::map_sealed_text(frame.body_file.get(), max_reply_text);
  if (!mapped) {
    reject(waiting->reply, "The reply could not be read: " + mapped.error());
    return;
  }
  waiting->reply(std::string(mapped->text()));
}

void CoreConnection::read_replies() {
  for (;;) {
    auto received = socket_.receive();
    if (std::holds_alternative<core_channel::Closed>(received)) break;
    if (auto* fault = std::get_if<core_channel::FrameFault>(&received)) {
      std::fprintf(stderr, "pelko-hosts: a reply of the core could not be read: %s\n", fault->message.c_str());
      continue;
    }
    auto& frame = std::get<Frame>(received);
    if (frame.kind == FrameKind::ready) {
      const std::lock_guard lock(mutex_);
      ready_ = true;
    } else if (frame.kind == FrameKind::refused) {
      const std::lock_guard lock(mutex_);
      refusal_ = std::move(frame.body);
    } else if (frame.kind == FrameKind::value || frame.kind == FrameKind::error) {
      answer(std::move(frame));
    }
  }
  const int status = wait_for(pid_);
  std::unordered_map<std::uint64_t, Waiting> unanswered;
  CoreEnd end;
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    unanswered.swap(waiting_);
    // Without a ready frame, the core counts as unavailable: a refusal's text wins, else the
    // failure callback turns the exit status into a reason.
    if (!ready_) end.unavailable = refusal_ ? CoreUnavailable{exit_core_refused, *refusal_} : failure_(status);
  }
  // The sinks run outside the lock after ended_ is set, so no call can join waiting_ after the
  // swap.
  for (auto& [id, waiting] : unanswered) reject(waiting.reply, ended_before_reply);
  on_end_(std::move(end));
}

}  // namespace pelko::lib
