#include "devserver/asset_folder.hpp"

#include <algorithm>

#include "platform/file_status.hpp"
#include "shell/content_type.hpp"

namespace pelko::devserver {
namespace {

AssetReply plain_reply(int status, std::string text) { return {status, "text/plain", std::move(text)}; }

// Whether `path` is `folder` itself or lies below it; both are real paths.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

}  // namespace

std::expected<AssetFolder, std::string> AssetFolder::open(const std::filesystem::path& folder) {
  const auto real = platform::real_path(folder);
  const auto status = real ? platform::file_status(*real) : platform::IoResult<platform::FileStatus>();
  if (!real || !status || status->kind != platform::FileKind::Directory) {
    return std::unexpected("cannot serve assets from " + folder.string() + ": not a folder");
  }
  return AssetFolder(*real);
}

AssetReply AssetFolder::serve(std::string_view request_path) const {
  // The system would read the name only up to the NUL: "/index.html\0.js" would be the page served as script.
  if (request_path.find('\0') != std::string_view::npos) return plain_reply(400, "path holds a NUL byte");
  std::string relative(request_path);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  if (relative.empty() || relative.back() == '/') relative += "index.html";

  const auto real = platform::real_path(real_folder_ / relative);
  if (!real || !lies_inside(*real, real_folder_)) return plain_reply(404, "not found");
  // The real path holds no link, so the regular-file read reads what was checked.
  auto content = platform::read_regular_file(*real);
  if (!content) return plain_reply(404, "not found");
  return {200, std::string(shell::content_type_for(real->native())), std::move(*content)};
}

}  // namespace pelko::devserver
