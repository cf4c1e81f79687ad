#pragma once
// A root process that acts for a user opens that user's files as the user would: the file-system
// user and group of the calling thread (and its supplementary groups) are the user's while a
// scope lives. Other threads keep their rights.

#include <sys/types.h>

#include <optional>
#include <vector>

namespace pelko::platform {

struct FileIdentity {
  uid_t uid;
  gid_t gid;
};

class FileRightsScope {
 public:
  // Without an identity nothing changes.
  explicit FileRightsScope(const std::optional<FileIdentity>& identity);
  FileRightsScope(const FileRightsScope&) = delete;
  FileRightsScope& operator=(const FileRightsScope&) = delete;
  ~FileRightsScope();

 private:
  bool acting_ = false;
  uid_t previous_uid_ = 0;
  gid_t previous_gid_ = 0;
  std::vector<gid_t> previous_groups_;
};

}  // namespace pelko::platform
