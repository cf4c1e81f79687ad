/*
 * Checks that open_external_url passes a URL to the opener unchanged only when it is an http or
 * https address with a host and no spaces or control characters. Any other text is answered with a
 * "Failed to open URL" rejection. When the opener itself fails, its failure text becomes the
 * detail of that rejection.
 */
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace pelko::lib {
namespace {

TEST(OpenExternalUrl, OpensOnlyWebAddressesUnchanged) {
  struct Case {
    std::string url;
    bool opens;
  };
  // Scheme case does not matter. A missing host, an empty host before a port, whitespace, other
  // schemes and text without a scheme are all refused.
  const Case cases[] = {
      {"https://pelko.example/download?v=1.2.0", true},
      {"HTTP://pelko.example", true},
      {"hTtPs://user@pelko.example:8443/x#y", true},
      {"file:///etc/passwd", false},
      {"/etc/hosts", false},
      {"C:\\Windows\\notepad.exe", false},
      {"javascript:alert(1)", false},
      {"mailto:a@pelko.example", false},
      {"pelko.example/page", false},
      {"http://", false},
      {"https://:443/", false},
      {"https://pelko.example/a b", false},
      {"https://pelko.example/\n", false},
      {"ftp://pelko.example", false},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh app, so the opener's record holds only that case's URL.
    testing::TempDir dir;
    testing::TestApp app(dir.path());
    const std::string reply = app.reply_text("open_external_url", {{"url", c.url}});
    if (c.opens) {
      EXPECT_EQ(reply, "null") << c.url;
      EXPECT_EQ(app.opener.opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(reply.rfind("rejected: Failed to open URL: ", 0), 0u) << c.url << " -> " << reply;
      EXPECT_TRUE(app.opener.opened.empty()) << c.url;
    }
  }
}

TEST(OpenExternalUrl, PassesTheHandlersErrorOn) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  // The failure text set here comes back word for word after the prefix.
  app.opener.failure = "No application is registered as handling this file (os error 1155)";
  EXPECT_EQ(app.reply_text("open_external_url", {{"url", "https://pelko.example"}}),
            "rejected: Failed to open URL: No application is registered as handling this file (os error 1155)");
}

}  // namespace
}  // namespace pelko::lib
