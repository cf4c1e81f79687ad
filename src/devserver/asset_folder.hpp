#pragma once
// The built page served from a folder: only regular files that lie inside it.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelko::devserver {

struct AssetReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

class AssetFolder {
 public:
  // The error says why the folder cannot be served.
  static std::expected<AssetFolder, std::string> open(const std::filesystem::path& folder);

  // The file at the decoded request path ("/" and ".../" mean their index.html).
  // A path holding a NUL byte is refused (400); one that leads outside the
  // folder, through ".." or a link, or to anything but a regular file is not found (404).
  AssetReply serve(std::string_view request_path) const;

 private:
  explicit AssetFolder(std::filesystem::path real_folder) : real_folder_(std::move(real_folder)) {}
  std::filesystem::path real_folder_;
};

}  // namespace pelko::devserver
