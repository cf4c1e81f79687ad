#pragma once
// One running core: the calls sent to it and waiting for their replies, and a thread that reads
// the replies as they come, in any order.

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "core_channel/frame_socket.hpp"
#include "lib/core_link/core_start.hpp"
#include "shell/command_call.hpp"

namespace pelko::lib {

// How a core's connection ended: before it served (why it never will), or later.
struct CoreEnd {
  std::optional<CoreUnavailable> unavailable;  // set when the core never became ready
};

class CoreConnection {
 public:
  // `on_end` runs once, on the reading thread, after every waiting call was rejected.
  CoreConnection(StartedCore started, std::function<CoreUnavailable(int wait_status)> failure,
                 std::function<void(CoreEnd)> on_end);
  CoreConnection(const CoreConnection&) = delete;
  CoreConnection& operator=(const CoreConnection&) = delete;
  // Closes the socket, which ends the core, and waits for the reading thread.
  ~CoreConnection();

  // Sends a call; its reply reaches `reply`, or `reply_file` for a reply held in a file when set.
  void call(const std::string& name, std::string args, shell::ReplySink reply, shell::FileReplySink reply_file = {});

  bool ended() const;

 private:
  struct Waiting {
    shell::ReplySink reply;
    shell::FileReplySink reply_file;
  };

  void read_replies();
  void answer(core_channel::Frame frame);
  std::optional<Waiting> take(std::uint64_t id);

  core_channel::FrameSocket socket_;
  pid_t pid_;
  std::function<CoreUnavailable(int)> failure_;
  std::function<void(CoreEnd)> on_end_;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, Waiting> waiting_;
  std::uint64_t last_id_ = 0;
  bool ready_ = false;
  bool ended_ = false;
  std::optional<std::string> refusal_;
  std::thread reader_;
};

}  // namespace pelko::lib
