/*
 * Tests the shell's embedded asset store. shell_fixture_assets returns the fixture files
 * brotli-compressed. resolve_asset maps a request path to an asset through fallbacks, and
 * content_type_for picks a MIME type. serve_asset combines lookup, decompression and a document
 * policy into one response. fixture_file reads the originals from disk so the embedded bytes can
 * be compared with them.
 */
#include "shell/asset_server.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "embedded/shell_fixture_assets.hpp"

namespace pelko::shell {
namespace {

// The path is appended to the fixture folder as given, so callers pass it with its leading slash.
// A file that cannot be opened gives an empty string, which the embedding test rejects.
std::string fixture_file(const std::string& path) {
  std::ifstream in(std::string(PELKO_SHELL_FIXTURE_DIR) + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The other two members are left empty; the DocumentPolicy test fills them with script hashes.
AssetSet fixture_set() { return AssetSet{embedded::shell_fixture_assets(), {}, {}}; }

TEST(EmbeddedAssets, EveryFixtureFileIsEmbeddedCompressedAndRestoredExactly) {
  const auto files = embedded::shell_fixture_assets();
  // The list is in byte order, so "Logo.SVG" with its uppercase L sorts before "app.js". The
  // comparison is done index by index.
  const char* expected[] = {"/about.html", "/assets/Logo.SVG", "/assets/app.js", "/assets/style.css", "/docs/index.html",
                            "/index.html"};
  ASSERT_EQ(files.size(), std::size(expected));
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].path, expected[i]);
    const auto original = fixture_file(std::string(files[i].path));
    ASSERT_FALSE(original.empty());
    // Decompressing must give back exactly the bytes on disk, not just a non-empty result.
    const auto restored = brotli_decompress(files[i].brotli);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(*restored, original) << files[i].path;
  }
}

TEST(AssetLookup, FallsBackToHtmlThenFolderIndexThenTheAppPage) {
  const auto files = embedded::shell_fixture_assets();
  struct Case {
    const char* request;
    const char* served;
  };
  // The order of lookup is: an exact match, then the path plus ".html", then the path plus
  // "/index.html", and anything else is served /index.html as the app page. A missing leading
  // slash is accepted. Matching is case-sensitive, so /ASSETS/APP.JS falls through to the app
  // page.
  const Case cases[] = {
      {"/assets/app.js", "/assets/app.js"},   {"/about", "/about.html"},        {"/about.html", "/about.html"},
      {"/docs", "/docs/index.html"},          {"/docs/", "/docs/index.html"},   {"/", "/index.html"},
      {"", "/index.html"},                    {"/no/such/route", "/index.html"}, {"assets/style.css", "/assets/style.css"},
      {"/ASSETS/APP.JS", "/index.html"},
  };
  for (const auto& c : cases) {
    const Asset* asset = resolve_asset(files, c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
  // find_asset does only an exact match, without the fallbacks.
  EXPECT_EQ(find_asset(files, "/about"), nullptr);
}

TEST(AssetLookup, NothingIsFoundWithoutAnAppPage) {
  const auto files = embedded::shell_fixture_assets();
  // Drops the last entry, which is /index.html in the sorted list, so there is no app page to fall
  // back to.
  const std::vector<Asset> without_index(files.begin(), files.end() - 1);
  EXPECT_EQ(resolve_asset(without_index, "/missing"), nullptr);
  // With nothing to resolve, serve_asset answers 404.
  const auto response = serve_asset(AssetSet{without_index, {}, {}}, "default-src 'self'", "/missing");
  EXPECT_EQ(response.status, 404);
}

TEST(ContentTypes, FollowTheExtensionIgnoringCase) {
  struct Case {
    const char* path;
    const char* type;
  };
  // Only the extension of the last path segment counts, matched without regard to case.
  // /dir.js/file has no extension in its file name. An unknown or missing extension gives
  // application/octet-stream.
  const Case cases[] = {
      {"/index.html", "text/html"},        {"/a/b.js", "text/javascript"},     {"/m.mjs", "text/javascript"},
      {"/s.css", "text/css"},              {"/Logo.SVG", "image/svg+xml"},     {"/f.woff2", "font/woff2"},
      {"/d.json", "application/json"},     {"/noext", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"}, {"/x.unknown", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(BrotliDecompress, ReportsDamagedStreams) {
  const auto index = find_asset(embedded::shell_fixture_assets(), "/index.html");
  ASSERT_NE(index, nullptr);
  // Half of a valid stream must fail with an error that mentions truncation, not return partial
  // output.
  const auto truncated = brotli_decompress(index->brotli.first(index->brotli.size() / 2));
  ASSERT_FALSE(truncated);
  EXPECT_NE(truncated.error().find("truncated"), std::string::npos);
  // One extra byte after a complete stream must also be rejected, so the decoder has to consume
  // the whole input.
  std::vector<std::uint8_t> trailing(index->brotli.begin(), index->brotli.end());
  trailing.push_back(0x42);
  EXPECT_FALSE(brotli_decompress(trailing));
  const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage));
}

TEST(ServeAsset, DamagedAssetIsAServerErrorNotAnEmptyPage) {
  const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
  // A stream that cannot be decoded gives 500, and the body names the asset path, so a broken
  // asset does not turn into a blank page.
  const Asset broken[] = {{"/index.html", garbage}};
  const auto response = serve_asset(AssetSet{broken, {}, {}}, "default-src 'self'", "/");
  EXPECT_EQ(response.status, 500);
  EXPECT_NE(response.body.find("/index.html"), std::string::npos);
}

TEST(ServeAsset, AnswersWithBodyTypeAndPolicyHeaders) {
  const std::string policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";
  const auto response = serve_asset(fixture_set(), policy, "/assets/app.js");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "text/javascript");
  EXPECT_EQ(response.body, fixture_file("/assets/app.js"));
  using Header = std::pair<std::string, std::string>;
  // Headers are compared as an ordered vector: Content-Type first, then the given policy, which is
  // unchanged for an asset that is not a document.
  EXPECT_EQ(response.headers, (std::vector<Header>{{"Content-Type", "text/javascript"}, {"Content-Security-Policy", policy}}));

  // An unknown client route resolves to /index.html and is served as HTML.
  const auto page = serve_asset(fixture_set(), policy, "/some/client/route");
  EXPECT_EQ(page.content_type, "text/html");
  EXPECT_EQ(page.body, fixture_file("/index.html"));
}

TEST(DocumentPolicy, AddsScriptHashesToTheApplicationsPolicy) {
  const std::string base = "default-src 'self'; style-src 'self' 'unsafe-inline'";
  AssetSet assets{{}, "'sha256-global'", {"'sha256-page'"}};
  // The hashes are added as a script-src 'self' directive. The shared hash applies to every
  // document; the per-page hash applies only to /index.html. With no hashes, the base policy comes
  // back unchanged.
  EXPECT_EQ(document_policy(base, assets, "/index.html"), base + "; script-src 'self' 'sha256-global' 'sha256-page'");
  EXPECT_EQ(document_policy(base, assets, "/about.html"), base + "; script-src 'self' 'sha256-global'");
  EXPECT_EQ(document_policy(base, AssetSet{}, "/index.html"), base);
  // An existing script-src directive gets the hashes added in place. A trailing semicolon in the
  // base policy is not doubled.
  EXPECT_EQ(document_policy("script-src 'self'; img-src 'self'", assets, "/about.html"),
            "script-src 'self' 'sha256-global'; img-src 'self'");
  EXPECT_EQ(document_policy("default-src 'self';", assets, "/about.html"), "default-src 'self'; script-src 'self' 'sha256-global'");
}

}  // namespace
}  // namespace pelko::shell
