#pragma once
// What the crash tests share: a helper program run under strace's fault
// injection, killed at one system call, and the stores they start from.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/host_group.hpp"
#include "platform/process.hpp"
#include "storage/config_file.hpp"
#include "storage/group_store.hpp"

namespace pelko::testing {

using Lines = std::vector<std::string>;

// A group of switched-on entries 10.0.0.1, 10.0.0.2, ... with these host names, each with the comment.
inline model::HostGroup group(std::string_view name, const Lines& hostnames, bool enabled, std::string_view comment = "") {
  model::HostGroup made = model::HostGroup::create(name);
  made.enabled = enabled;
  for (std::size_t i = 0; i < hostnames.size(); ++i) {
    made.entries.push_back(model::HostEntry::create("10.0.0." + std::to_string(i + 1), hostnames[i], comment, true));
  }
  return made;
}

// The host names of a group in reply form.
inline Lines hostnames_of(const nlohmann::json& group) {
  Lines all;
  for (const auto& entry : group["entries"]) all.push_back(entry["hostname"]);
  return all;
}

// Stores the groups as an earlier run left them, the first one active, without DNS flushes.
inline void store_with_first_active(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups) {
  storage::assign_file_names(groups);
  EXPECT_TRUE(storage::save_manifest(paths, groups));
  for (const auto& g : groups) EXPECT_TRUE(storage::write_group_file(paths, g));
  auto config = model::AppConfig::defaults(paths.system_hosts_path);
  config.active_group_id = groups[0].id;
  config.flush_dns_on_save = false;
  EXPECT_TRUE(storage::write_config(paths, config));
}

struct HelperRun {
  std::optional<int> exit_code;  // none when a signal ended it
  std::optional<int> signal;     // the signal that ended it
  // Only the injected SIGKILL is the planned kill: an abort or a crash in the middle of a write is a fault.
  bool killed() const { return signal == SIGKILL; }
};

// Runs the helper ended by `signal` at the `nth` call (from 1) of one of `calls`, strace's
// comma-separated list.
inline HelperRun run_killed_at(const std::string& helper, const std::vector<std::string>& helper_args,
                               const std::string& calls, int nth, std::string_view signal = "SIGKILL") {
  // LeakSanitizer cannot run under a tracer; the sanitizer build's helper would fail at its exit.
  std::vector<std::string> args{"-f", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=" + calls,
                                "-e", "inject=" + calls + ":signal=" + std::string(signal) + ":when=" + std::to_string(nth),
                                helper};
  args.insert(args.end(), helper_args.begin(), helper_args.end());
  const auto ran = platform::run_and_capture("strace", args);
  EXPECT_TRUE(ran) << (ran ? "" : ran.error().text());
  if (!ran) return {};
  // strace ends by the signal that ended its child.
  return {ran->exit_code, ran->signal};
}

// Whether the run ended as planned: killed by the planned SIGKILL, or run to its end with exit
// code 0. Anything else fails the test.
inline bool expect_planned_end(const HelperRun& run) {
  const bool planned = run.killed() || (run.exit_code == 0 && !run.signal);
  EXPECT_TRUE(planned) << "the helper ended with " << (run.signal ? "signal " : "exit code ")
                       << run.signal.value_or(run.exit_code.value_or(-1));
  return planned;
}

// Far more calls of one family than any of the helper's commands makes.
constexpr int max_kills_per_family = 100;

// Calls `attempt(nth)` for nth = 1, 2, ..., each of which runs the helper killed at that call
// and gives whether it was killed, until one is not or a fatal failure stops the test; a helper
// still killed at the bound fails the test instead of running until CTest's timeout.
inline void kill_at_each_call(const std::function<bool(int nth)>& attempt) {
  for (int nth = 1; nth <= max_kills_per_family; ++nth) {
    if (!attempt(nth) || ::testing::Test::HasFatalFailure()) return;
  }
  ADD_FAILURE() << "the helper was still killed at call #" << max_kills_per_family;
}

}  // namespace pelko::testing
