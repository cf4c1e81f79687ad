/*
 * Checks the application context that generate_context builds: identity and window values, the
 * exact content security policy, development settings, that the asset set is passed through, and
 * that the thread entry point yields the same context; it also checks that parse_version takes
 * only plain major.minor.patch text. Most tests use context(), built from an empty asset set, so
 * they depend only on the fixed settings.
 */
#include "app_manifest/context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "app_manifest/version.hpp"

namespace pelko::app_manifest {
namespace {

shell::Context context() { return generate_context(shell::AssetSet{}); }

TEST(ApplicationContext, IdentityNamesTheProductAndItsParsedVersion) {
  const shell::Identity identity = context().identity;
  EXPECT_EQ(identity.product_name, "Pelko Hosts");
  // The text and its parsed parts are checked together, so they must agree: "1.2.0" gives 1, 2 and
  // 0.
  EXPECT_EQ(identity.version, "1.2.0");
  EXPECT_EQ(identity.version_major, 1u);
  EXPECT_EQ(identity.version_minor, 2u);
  EXPECT_EQ(identity.version_patch, 0u);
  // The single-instance guard builds socket names from it: three lower-case labels.
  EXPECT_TRUE(std::regex_match(identity.identifier, std::regex{R"([a-z][a-z0-9]*(\.[a-z][a-z0-9]*){2})"}))
      << identity.identifier;
  EXPECT_EQ(identity.package.name, "Pelko Hosts");
  EXPECT_EQ(identity.package.version, "1.2.0");
  EXPECT_EQ(identity.package.package_name, "pelko-hosts");
  EXPECT_NE(identity.package.description.find("hosts file editor"), std::string::npos);
  EXPECT_NE(identity.package.description.find("Windows"), std::string::npos);
  // The description must stay on one line.
  EXPECT_EQ(identity.package.description.find('\n'), std::string::npos);
}

TEST(ApplicationContext, MainWindowIsFramelessTransparentAndCentred) {
  const shell::WindowConfig window = context().window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page, "index.html");
  // The title joins product name and version with a "v", so it follows either.
  EXPECT_EQ(window.title, "Pelko Hosts v1.2.0");
  EXPECT_EQ(window.width, 1000);
  EXPECT_EQ(window.height, 680);
  EXPECT_EQ(window.min_width, 800);
  EXPECT_EQ(window.min_height, 500);
  EXPECT_TRUE(window.center);
  EXPECT_TRUE(window.transparent);
  EXPECT_FALSE(window.decorations);
  EXPECT_FALSE(window.shadow);
  EXPECT_FALSE(window.drag_drop_enabled);
}

TEST(ApplicationContext, OtherWindowSettingsKeepTheShellDefaults) {
  const shell::WindowConfig window = context().window;
  // Compared against a default-constructed WindowConfig rather than literals, so these checks
  // follow the shell's own defaults.
  const shell::WindowConfig defaults;
  EXPECT_EQ(window.resizable, defaults.resizable);
  EXPECT_EQ(window.maximizable, defaults.maximizable);
  EXPECT_EQ(window.minimizable, defaults.minimizable);
  EXPECT_EQ(window.closable, defaults.closable);
  EXPECT_EQ(window.visible, defaults.visible);
  EXPECT_EQ(window.focus, defaults.focus);
  EXPECT_EQ(window.maximized, defaults.maximized);
  EXPECT_EQ(window.fullscreen, defaults.fullscreen);
  EXPECT_EQ(window.always_on_top, defaults.always_on_top);
  EXPECT_EQ(window.skip_taskbar, defaults.skip_taskbar);
}

TEST(ApplicationContext, SecurityPolicyIsExact) {
  // The whole string is compared, so any added or reordered source fails the test.
  EXPECT_EQ(context().content_security_policy, "default-src 'self'; style-src 'self' 'unsafe-inline'");
}

TEST(ApplicationContext, AssetSetIsPassedThroughUntouched) {
  static constexpr std::array<std::uint8_t, 3> compressed{0x0b, 0x01, 0x80};
  static const std::array<shell::Asset, 1> files{shell::Asset{"/index.html", compressed}};
  const shell::Context built = generate_context(shell::AssetSet{
      .files = files,
      .global_script_hash = "'sha256-abc='",
      .index_script_hashes = {"'sha256-def='"},
  });
  ASSERT_EQ(built.assets.files.size(), 1u);
  // Equal data pointers show the context refers to the caller's array rather than a copy of it.
  EXPECT_EQ(built.assets.files.data(), files.data());
  EXPECT_EQ(built.assets.global_script_hash, "'sha256-abc='");
  EXPECT_EQ(built.assets.index_script_hashes, std::vector<std::string>{"'sha256-def='"});
}

TEST(ApplicationContext, DevelopmentSettings) {
  const shell::DevSettings dev = context().dev;
  EXPECT_EQ(dev.dev_url, "http://localhost:5173");
  EXPECT_EQ(dev.frontend_dist, "../dist");
  // Compared as a vector, so the icons' order matters.
  EXPECT_EQ(dev.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                        "icons/icon.icns", "icons/icon.ico"}));
}

TEST(ApplicationContext, ThreadBodyYieldsTheSameContext) {
  const auto built =
      context_thread_main(shell::AssetSet{.files = {}, .global_script_hash = "'sha256-x='", .index_script_hashes = {}});
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->window.title, "Pelko Hosts v1.2.0");
  EXPECT_EQ(built->assets.global_script_hash, "'sha256-x='");
  // Permissions do not depend on the asset set, so they must match those of the empty-set context.
  EXPECT_EQ(built->permissions.commands, context().permissions.commands);
}

TEST(VersionText, ParsesOnlyPlainMajorMinorPatch) {
  struct Case {
    std::string_view text;
    std::optional<SemanticVersion> expected;
  };
  // 18446744073709551615 is UINT64_MAX and parses; one more overflows and is rejected rather than
  // wrapping. Leading zeros, empty parts, a fourth part, a suffix, a leading space or a sign all
  // give none.
  const Case cases[] = {
      {"1.2.0", SemanticVersion{1, 2, 0}},
      {"0.0.0", SemanticVersion{0, 0, 0}},
      {"10.20.300", SemanticVersion{10, 20, 300}},
      {"18446744073709551615.0.1", SemanticVersion{UINT64_MAX, 0, 1}},
      {"18446744073709551616.0.0", std::nullopt},
      {"", std::nullopt},
      {"1.2", std::nullopt},
      {"1.2.0.0", std::nullopt},
      {"01.2.0", std::nullopt},
      {"1..0", std::nullopt},
      {"1.2.x", std::nullopt},
      {"1.2.0-beta", std::nullopt},
      {" 1.2.0", std::nullopt},
      {"-1.2.0", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // The text is printed in quotes so the empty and space-led cases can be told apart on failure.
    EXPECT_EQ(parse_version(text), expected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace pelko::app_manifest
