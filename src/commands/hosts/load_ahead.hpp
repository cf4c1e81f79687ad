#pragma once
// The start-up load run while the window starts, ahead of the page's first read: on a
// blocklist-sized store that read would otherwise wait another half second for the files to be
// read and parsed. The first read takes the list only while nothing it was made from has changed.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/hosts/load_report.hpp"
#include "model/host_group.hpp"

namespace pelko::commands::hosts {

// A file's bytes, told apart by their length and hash: file times are too coarse to tell two
// writes in one clock tick apart. The standard library's hash, not the hosts-write record's
// digest: that one goes a byte at a time, seven times slower on the first read's path.
struct FileContent {
  std::size_t size = 0;
  std::size_t hash = 0;

  bool operator==(const FileContent&) const = default;
};

// What the start-up load is made from: the configured hosts path and active group, and the
// content of every file it may read (none for one that cannot be read).
struct LoadInputs {
  std::string hosts_path;
  std::string active_group_id;
  std::vector<std::pair<std::string, std::optional<FileContent>>> files;

  bool operator==(const LoadInputs&) const = default;
};

// The list of the load run ahead, kept for the first read. Thread-safe.
class LoadAhead {
 public:
  struct Kept {
    std::vector<model::HostGroup> groups;
    LoadInputs inputs;
    LoadReport report{};
  };

  // Whether the load may run: once, and only while no read has come.
  bool begin();
  // Ends the begun load with the list it keeps, or none; wakes a read that waits for it.
  void finish(std::optional<Kept> kept);
  // Waits for a begun load and hands over what it kept; every later call gets nothing.
  std::optional<Kept> take();

 private:
  enum class Phase { idle, running, done, taken };

  std::mutex mutex_;
  std::condition_variable finished_;
  Phase phase_ = Phase::idle;
  std::optional<Kept> kept_;
};

}  // namespace pelko::commands::hosts
