/*
 * Tests what a page may open. is_page_openable allows http and https addresses with a host,
 * whatever the scheme's letter case, and also mailto and tel addresses. It refuses file, script,
 * relative and other schemes. GioUrlOpener reports a failed launch with GIO's own message,
 * unchanged.
 */
#include "shell/shell_opener.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>

namespace pelko::shell {
namespace {

TEST(ShellOpener, PageMayOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/download", true}, {"HTTP://example.com", true}, {"mailto:someone@example.com", true},
      {"tel:+123", true},                      {"file:///etc/passwd", false}, {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},          {"https:", false},            {"https://", false},
      {"relative/path", false},                {"", false},                  {"smb://host/share", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_page_openable(c.url), c.allowed) << c.url;
}

TEST(GioUrlOpener, PassesGiosOwnMessageOn) {
  // No handler claims this scheme, so GIO fails and gives the very message the opener must pass
  // on.
  constexpr const char* url = "pelko-no-such-scheme-handler://nothing";
  GError* raw = nullptr;
  ASSERT_FALSE(g_app_info_launch_default_for_uri(url, nullptr, &raw));
  const std::unique_ptr<GError, decltype(&g_error_free)> refusal(raw, &g_error_free);
  ASSERT_TRUE(refusal);

  GioUrlOpener opener;
  const auto result = opener.open(url);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), refusal->message);
  EXPECT_EQ(result.error().find("os error"), std::string::npos) << result.error();
}

}  // namespace
}  // namespace pelko::shell
