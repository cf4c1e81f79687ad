// Runs one command through the dispatcher on a store, the way a bridge hands a call over, and
// prints one line: command=NAME ms=X reply_mb=R store_mb=S text_mb=T peak_mb=P store_after_mb=A
// as_window_ms=W. W is what the window did in one process: the call's JSON text parsed, the
// command run, and its reply written to a sealed memory file for the page's process.
//
//   dispatch-command APP_DIR SYSTEM_HOSTS read_hosts_file
//   dispatch-command APP_DIR SYSTEM_HOSTS import_from_text TEXT_FILE
//   dispatch-command APP_DIR SYSTEM_HOSTS update_group_from_text TEXT_FILE   (into the first group)
//
// The store is loaded first (`read_hosts_file`, as the page does at start); store_mb is the
// resident memory then. peak_mb is the highest resident memory from the moment the text has
// been read until the reply is done, so it counts the text, the command and its reply;
// store_after_mb is the resident memory once the reply is dropped (an import's group included).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/hosts/app_state.hpp"
#include "core_channel/sealed_text.hpp"
#include "devserver/dev_app_handle.hpp"
#include "features/update/service/service_settings.hpp"
#include "lib/dispatch/invoke_handler.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "storage/config_file.hpp"

namespace {

using namespace pelko;

// A field of /proc/self/status in MB.
double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// Starts a new peak: the kernel's high-water mark is set back to the current resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

lib::Reply dispatch(lib::AppHandle& app, std::string command, nlohmann::json args) {
  std::optional<lib::Reply> reply;
  lib::Invocation call{std::move(command), std::move(args), [&](lib::Reply value) { reply = std::move(value); }, app};
  if (!lib::invoke_handler(call)) return std::unexpected(nlohmann::json("not a command"));
  return std::move(*reply);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s APP_DIR SYSTEM_HOSTS COMMAND [TEXT_FILE]\n", argv[0]);
    return 2;
  }
  const storage::AppPaths paths{argv[1], argv[2]};
  const std::string command = argv[3];
  commands::hosts::AppState state(paths, storage::load_config(paths));
  devserver::DevAppHandle app(state, features::update::service_settings_from_build(platform::process_environment));

  if (auto loaded = dispatch(app, "read_hosts_file", nlohmann::json::object()); !loaded) {
    std::fprintf(stderr, "read_hosts_file: %s\n", loaded.error().dump().c_str());
    return 1;
  }
  const double store_mb = status_mb("VmRSS");

  nlohmann::json args = nlohmann::json::object();
  double text_mb = 0;
  if (argc == 5) {
    auto text = platform::read_file(argv[4]);
    if (!text) {
      std::fprintf(stderr, "%s: %s\n", argv[4], text.error().text().c_str());
      return 1;
    }
    text_mb = static_cast<double>(text->size()) / (1024.0 * 1024.0);
    if (command == "import_from_text") args["groupName"] = "Imported";
    if (command == "update_group_from_text") args["groupId"] = state.groups().lock()->front().id;
    args["text"] = std::move(*text);
  }
  std::string args_text = args.dump();
  reset_peak();

  const auto since = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  const auto start = std::chrono::steady_clock::now();
  lib::Reply reply = dispatch(app, command, std::move(args));
  const double ms = since(start);
  if (!reply) {
    std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.error().dump().c_str());
    return 1;
  }
  const double peak_mb = status_mb("VmHWM");
  const double reply_mb = static_cast<double>(reply->size()) / (1024.0 * 1024.0);
  std::string().swap(*reply);
  const double store_after_mb = status_mb("VmRSS");

  // Once more as the window ran it in one process, on the store as the first run left it.
  const auto again = std::chrono::steady_clock::now();
  lib::Reply window_reply = dispatch(app, command, nlohmann::json::parse(args_text));
  const bool sealed = window_reply && core_channel::seal_text(*window_reply).has_value();
  const double as_window_ms = since(again);
  if (!sealed) {
    std::fprintf(stderr, "%s: the second run failed\n", command.c_str());
    return 1;
  }
  std::printf("command=%s ms=%.0f reply_mb=%.0f store_mb=%.0f text_mb=%.0f peak_mb=%.0f store_after_mb=%.0f "
              "as_window_ms=%.0f\n",
              command.c_str(), ms, reply_mb, store_mb, text_mb, peak_mb, store_after_mb, as_window_ms);
  return 0;
}
