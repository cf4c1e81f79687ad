// Runs one command through the program's core, as the desktop program hands a call over, and
// prints one line: command=NAME ms=X reply_mb=R. A large reply counts as arrived when its sealed
// memory file has (the desktop program passes that file on to the page's process as it is).
//
//   core-call CORE_EXECUTABLE read_hosts_file
//   core-call CORE_EXECUTABLE import_from_text TEXT_FILE
//
// The core keeps its files beside its executable and reads /etc/hosts: run it in a mount namespace
// where that is the store's hosts file. The store is loaded first (read_hosts_file), as the page
// does at start. Needs root: the core is started as root's plain child.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/core_link/core_client.hpp"
#include "platform/files.hpp"

namespace {

using namespace pelko;

struct Arrived {
  shell::Reply reply;
  std::size_t bytes = 0;
};

Arrived call(lib::CoreClient& core, const std::string& command, std::string args) {
  std::promise<Arrived> promise;
  auto answer = promise.get_future();
  auto taken = std::make_shared<std::once_flag>();
  auto text = [&promise, taken](shell::Reply reply) {
    std::call_once(*taken, [&] {
      const std::size_t bytes = reply ? reply->size() : 0;
      promise.set_value(Arrived{std::move(reply), bytes});
    });
  };
  auto file = [&promise, taken](platform::UniqueFd fd) {
    std::call_once(*taken, [&] {
      struct stat status {};
      ::fstat(fd.get(), &status);
      promise.set_value(Arrived{std::string(), static_cast<std::size_t>(status.st_size)});
    });
  };
  core.call(command, std::move(args), text, file);
  return answer.get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s CORE_EXECUTABLE COMMAND [TEXT_FILE]\n", argv[0]);
    return 2;
  }
  lib::CoreClient core(lib::CoreStarter(argv[1], true, std::nullopt));
  core.on_unavailable([](lib::CoreUnavailable why) { std::fprintf(stderr, "%s\n", why.message.c_str()); });
  if (auto loaded = call(core, "read_hosts_file", "{}"); !loaded.reply) {
    std::fprintf(stderr, "read_hosts_file: %s\n", loaded.reply.error().dump().c_str());
    return 1;
  }
  const std::string command = argv[2];
  std::string args = "{}";
  if (argc == 4) {
    auto text = platform::read_file(argv[3]);
    if (!text) {
      std::fprintf(stderr, "%s: %s\n", argv[3], text.error().text().c_str());
      return 1;
    }
    args = nlohmann::json{{"text", std::move(*text)}, {"groupName", "Imported"}}.dump();
  }
  const auto start = std::chrono::steady_clock::now();
  const Arrived arrived = call(core, command, std::move(args));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!arrived.reply) {
    std::fprintf(stderr, "%s: %s\n", command.c_str(), arrived.reply.error().dump().c_str());
    return 1;
  }
  std::printf("command=%s ms=%.0f reply_mb=%.0f\n", command.c_str(), ms,
              static_cast<double>(arrived.bytes) / (1024.0 * 1024.0));
  return 0;
}
