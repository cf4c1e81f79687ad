#pragma once
// A stand-in "resolvectl" first on PATH, so that no test flushes the real DNS cache.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::testing {

class DnsStandIn {
 public:
  // The stand-in prints the bytes of `output` and ends with `exit_code`.
  explicit DnsStandIn(std::string_view output = "Flushed the caches\n", int exit_code = 0) {
    const char* old = std::getenv("PATH");
    old_path_ = old ? old : "";
    write_bytes(folder_ / "output", output);
    const auto script = folder_ / "resolvectl";
    write_bytes(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + runs_file().string() + "'\ncat '" +
                            (folder_ / "output").string() + "'\nexit " + std::to_string(exit_code) + "\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
  }
  DnsStandIn(const DnsStandIn&) = delete;
  DnsStandIn& operator=(const DnsStandIn&) = delete;
  ~DnsStandIn() { ::setenv("PATH", old_path_.c_str(), 1); }

  // The argument lines of every run so far.
  std::vector<std::string> runs() const {
    std::istringstream lines(read_bytes(runs_file()));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    return all;
  }

  // Waits up to ten seconds for a run that happens on another thread.
  std::vector<std::string> wait_for_runs(std::size_t count) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs().size() < count && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return runs();
  }

 private:
  std::filesystem::path runs_file() const { return folder_ / "runs"; }

  TempDir folder_;
  std::string old_path_;
};

}  // namespace pelko::testing
