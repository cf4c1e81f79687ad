#pragma once
// Answers the web view's requests for application paths from the embedded, compressed asset set.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/content_type.hpp"
#include "shell/context.hpp"

namespace pelko::shell {

// Exact path look-up ("/index.html").
const Asset* find_asset(std::span<const Asset> files, std::string_view path);

// Look-up with fallbacks: the path, the path + ".html", the path + "/index.html", then "/index.html".
const Asset* resolve_asset(std::span<const Asset> files, std::string_view path);

// Decompresses one Brotli stream.
std::expected<std::string, std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

// The document's policy: the application's policy plus the hash sources of the asset set's scripts.
std::string document_policy(std::string_view base_policy, const AssetSet& assets, std::string_view asset_path);

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

AssetResponse serve_asset(const AssetSet& assets, std::string_view base_policy, std::string_view request_path);

}  // namespace pelko::shell
