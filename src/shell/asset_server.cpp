/*
 * Serves embedded assets: a request path is resolved against the asset list with fallbacks, the
 * asset's Brotli data is decompressed, and the response carries its content type and a
 * Content-Security-Policy extended with the set's script hashes. A missing asset gives 404 and a
 * stream that fails to decompress gives 500.
 */
#include "shell/asset_server.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace pelko::shell {

const Asset* find_asset(std::span<const Asset> files, std::string_view path) {
  const auto found = std::ranges::find(files, path, &Asset::path);
  return found == files.end() ? nullptr : &*found;
}

const Asset* resolve_asset(std::span<const Asset> files, std::string_view path) {
  std::string base(path);
  // Normalises to one leading slash and no trailing ones, so "docs/" is tried as "/docs",
  // "/docs.html", "/docs/index.html" and then "/index.html"; the root gets "/index.html" rather
  // than "//index.html".
  if (base.empty() || base.front() != '/') base.insert(base.begin(), '/');
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string candidates[] = {base, base + ".html", base == "/" ? "/index.html" : base + "/index.html",
                                    "/index.html"};
  for (const auto& candidate : candidates) {
    if (const Asset* asset = find_asset(files, candidate)) return asset;
  }
  return nullptr;
}

std::expected<std::string, std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::unexpected(std::string("out of memory for the Brotli decoder"));
  std::string out;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  for (;;) {
    // Each turn decodes into a fresh 64 KiB chunk and appends what was written; the loop repeats
    // while the decoder asks for more output room.
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Input left over after a complete stream counts as damage, not as ignored padding.
      if (available_in != 0) return std::unexpected(std::string("trailing bytes after the Brotli stream"));
      return out;
    }
    // All input was handed over at once, so a request for more means the stream ended early.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return std::unexpected(std::string("truncated Brotli stream"));
    if (result == BROTLI_DECODER_RESULT_ERROR) {
      return std::unexpected(std::string("corrupt Brotli stream: ") +
                             BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

std::string document_policy(std::string_view base_policy, const AssetSet& assets, std::string_view asset_path) {
  std::string hashes;
  if (!assets.global_script_hash.empty()) hashes.append(" ").append(assets.global_script_hash);
  // The index hashes apply to the resolved "/index.html", which includes every request that fell
  // back to it.
  if (asset_path == "/index.html") {
    for (const auto& hash : assets.index_script_hashes) hashes.append(" ").append(hash);
  }
  std::string policy(base_policy);
  if (hashes.empty()) return policy;
  // Hashes go at the end of an existing script-src directive, before its semicolon: "script-src
  // 'self'; img-src *" with hash h becomes "script-src 'self' h; img-src *".
  const auto directive = policy.find("script-src ");
  if (directive != std::string::npos) {
    const auto end = policy.find(';', directive);
    policy.insert(end == std::string::npos ? policy.size() : end, hashes);
    return policy;
  }
  while (!policy.empty() && (policy.back() == ' ' || policy.back() == ';')) policy.pop_back();
  if (!policy.empty()) policy += "; ";
  return policy + "script-src 'self'" + hashes;
}

AssetResponse serve_asset(const AssetSet& assets, std::string_view base_policy, std::string_view request_path) {
  const Asset* asset = resolve_asset(assets.files, request_path);
  if (asset == nullptr) return {404, "text/plain", "Not found", {}};
  auto body = brotli_decompress(asset->brotli);
  if (!body) return {500, "text/plain", "Asset " + std::string(asset->path) + " is damaged: " + body.error(), {}};
  const auto type = std::string(content_type_for(asset->path));
  return {200,
          type,
          std::move(*body),
          {{"Content-Type", type}, {"Content-Security-Policy", document_policy(base_policy, assets, asset->path)}}};
}

}  // namespace pelko::shell
