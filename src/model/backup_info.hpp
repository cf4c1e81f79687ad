#pragma once

#include <cstdint>
#include <string>

namespace pelko::model {

// One backup file as listed for the page.
struct BackupInfo {
  std::string name;
  std::string path;
  std::string modified;  // local time, "%Y-%m-%d %H:%M:%S"
  std::uint64_t size = 0;
};

}  // namespace pelko::model
