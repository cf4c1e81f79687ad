/*
 * Runs run_update_check end to end against UpdateFixture's loopback HTTPS server. It checks the
 * exact request sent, what is written back to config.json, and how each failure is reported. The
 * helpers check and failed_check wrap a single call; failed_check also asserts that the file is
 * unchanged and that the error is a network error. Parameterised suites cover status and parse
 * failures, throttling, the server's interval policy and how reply fields map onto
 * UpdateCheckResult. Each test sets settings and the server script before it calls check.
 */
#include "features/update/service/update_service.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>

#include "features/update/service/https_exchange.hpp"
#include "features/update/service/os_version.hpp"
#include "features/update/support/update_fixture.hpp"

namespace pelko::features::update {
namespace {

using testing::LoopbackHttpsServer;
using namespace std::chrono_literals;

class UpdateService : public testing::UpdateFixture {
 protected:
  // The callback ignores the AppConfig it is given. The locale defaults to zh-CN.
  model::HostsResult<UpdateCheckResult> check(bool force, std::string_view locale = "zh-CN") {
    return run_update_check(paths, locale, force, settings, [](const model::AppConfig&) {});
  }

  // Runs a forced check that must fail; the file must be left as it was.
  std::string failed_check() {
    // A last check long in the past, a 3600 s interval and a forced call all make sure the request
    // goes out, so any failure comes from the exchange itself.
    store(config_with(model::Timestamp(1'700'000'000, 0), 3600));
    const std::string before = config_bytes();
    auto result = check(true);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(config_bytes(), before);
    // Returns before error() is read if the call wrongly succeeded; the EXPECT above already
    // reports that.
    if (result) return "";
    EXPECT_EQ(result.error().kind(), model::HostsError::Kind::NetworkError);
    return result.error().detail();
  }
};

TEST_F(UpdateService, SendsTheExactRequest) {
  store(config_with(std::nullopt, 3600));
  ASSERT_TRUE(check(true, "en-US").has_value());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& raw = requests[0].bytes;
  // The body is compared whole, so field order and spacing matter. The OS version is read from
  // probe_os_version at run time.
  const std::string body = std::string("{\"product\":\"pelkohost\",\"app_version\":\"1.2.0\",\"version_code\":2,") +
                           "\"install_id\":\"" + testing::test_install_id + "\",\"channel\":\"stable\"," +
                           "\"env\":{\"os\":\"Linux\",\"os_version\":\"" + probe_os_version() +
                           "\",\"locale\":\"en-US\"}}";
  // The method and path are fixed, and the body must follow the blank line with nothing after it.
  EXPECT_TRUE(raw.starts_with("POST /api/v1/update/check HTTP/1.1\r\n")) << raw;
  EXPECT_TRUE(raw.ends_with("\r\n\r\n" + body)) << raw;
  // The Host header must carry the port, as host() gives it.
  EXPECT_NE(raw.find("\r\nHost: " + server.host() + "\r\n"), std::string::npos) << raw;
  EXPECT_NE(raw.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << raw;

  // Header order is checked too: Content-Type must come before X-Api-Key and must appear only
  // once.
  const std::string content_type = "\r\nContent-Type: application/json\r\n";
  const std::string api_key = std::string("\r\nX-Api-Key: ") + testing::test_api_key + "\r\n";
  const auto content_type_at = raw.find(content_type);
  const auto api_key_at = raw.find(api_key);
  ASSERT_NE(content_type_at, std::string::npos) << raw;
  ASSERT_NE(api_key_at, std::string::npos) << raw;
  EXPECT_LT(content_type_at, api_key_at);
  EXPECT_EQ(raw.find("Content-Type:", content_type_at + content_type.size()), std::string::npos) << "one content type only: " << raw;
}

TEST_F(UpdateService, StoresTheStartTimeTheInstallIdSentAndKeepsEverythingElse) {
  auto config = config_with(std::nullopt, 3600);
  // An empty install_id makes the load supply one, and the test then requires that the id sent
  // equals the id stored.
  config.install_id = "";  // repaired by the load: the id sent must be the one stored
  config.theme = "dark";
  store(config);
  const auto before = model::Timestamp::now();
  ASSERT_TRUE(check(true).has_value());

  const auto stored = storage::load_config(paths);
  ASSERT_TRUE(stored.last_update_check_at);
  // The stored time lies between the start of the test and the server's arrival time, which shows
  // it is taken before the request goes out.
  EXPECT_GE(*stored.last_update_check_at, before);
  const auto received = server.requests().at(0).at;
  // Rebuilds a system_clock time point from the stored seconds and nanoseconds so it can be
  // compared with the server's record.
  const auto stored_at = std::chrono::system_clock::time_point(
      std::chrono::seconds(stored.last_update_check_at->unix_seconds()) +
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(stored.last_update_check_at->subsec_nanos())));
  EXPECT_LT(stored_at, received) << "the time taken at the start, not at the reply";
  // The write-back must keep fields the check does not own, such as theme and the stored interval.
  EXPECT_EQ(stored.theme, "dark");
  EXPECT_EQ(stored.min_update_check_interval_seconds, 3600u);
  EXPECT_NE(server.requests().at(0).bytes.find("\"install_id\":\"" + stored.install_id + "\""), std::string::npos);
}

struct StatusCase {
  const char* name;
  std::string reply;
  const char* detail_prefix;
};

class UpdateServiceStatus : public UpdateService, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UpdateServiceStatus, FailsWithoutTouchingTheFile) {
  server.script(LoopbackHttpsServer::Behaviour::Reply, GetParam().reply);
  const std::string detail = failed_check();
  EXPECT_TRUE(detail.starts_with(GetParam().detail_prefix)) << detail;
}

// ServerErrorThenStalls promises a 100-byte body but sends one byte, yet the status is still what
// gets reported. NoContent and CutShort fail at parsing; CutShort announces 50 bytes and closes
// after fewer.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateServiceStatus,
    ::testing::Values(
        StatusCase{"NoContent", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", "Parse update response: "},
        StatusCase{"NotFound", testing::http_reply(404, "Not Found", R"({"data":{"ok":true}})"),
                   "Check update: HTTP status client error (404 Not Found)"},
        StatusCase{"Unavailable", testing::http_reply(503, "Service Unavailable", R"({"data":{"ok":true}})"),
                   "Check update: HTTP status server error (503 Service Unavailable)"},
        StatusCase{"ServerErrorThenStalls", "HTTP/1.1 500 Oops\r\nContent-Length: 100\r\n\r\n{",
                   "Check update: HTTP status server error (500 Oops)"},
        StatusCase{"BadReply", testing::http_reply(200, "OK", R"({"data":{"ok":true,"ok":false}})"),
                   "Parse update response: duplicate field `ok`"},
        StatusCase{"CutShort", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\n{\"data\"",
                   "Parse update response: "}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(UpdateService, AServerThatNeverAnswersRunsOutOfTime) {
  server.script(LoopbackHttpsServer::Behaviour::NeverAnswer);
  // With no reply at all, the 300 ms limit must end the call in well under 3 s.
  settings.time_limit = 300ms;
  const auto start = std::chrono::steady_clock::now();
  const std::string detail = failed_check();
  EXPECT_TRUE(detail.starts_with("Check update: Timeout was reached")) << detail;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(UpdateService, ABodyThatStallsRunsOutOfTimeWhileBeingRead) {
  server.script(LoopbackHttpsServer::Behaviour::HeadersThenStall,
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":");
  // The limit covers the whole exchange: it must leave a loaded machine's sanitizer build time
  // for the handshake, so that it runs out while the body is read.
  settings.time_limit = 2s;
  const auto start = std::chrono::steady_clock::now();
  const std::string detail = failed_check();
  // The prefix shows that the limit ran out after the headers arrived, while the body was being
  // read.
  EXPECT_TRUE(detail.starts_with("Parse update response: Timeout was reached")) << detail;
  EXPECT_LT(std::chrono::steady_clock::now() - start, settings.time_limit + 3s);
}

TEST_F(UpdateService, TrustsOnlyTheGivenRoots) {
  testing::TestAuthority stranger("Stranger CA");
  testing::write_bytes(dir / "stranger.pem", stranger.certificate_pem());
  settings.trusted_ca_file = dir / "stranger.pem";
  // A CA that did not sign the server's certificate makes the handshake fail.
  const std::string stranger_detail = failed_check();
  EXPECT_TRUE(stranger_detail.starts_with("Check update: SSL peer certificate")) << stranger_detail;

  // The built-in bundle holds public roots only, and the system's defaults are not consulted.
  settings.trusted_ca_file.reset();
  ::setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  const std::string detail = failed_check();
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_TRUE(detail.starts_with("Check update: SSL peer certificate")) << detail;
}

TEST_F(UpdateService, AnUnreadableCaFileFailsToBuildTheClient) {
  settings.trusted_ca_file = dir / "missing.pem";
  const std::string detail = failed_check();
  EXPECT_TRUE(detail.starts_with("Build update client: Read CA file ")) << detail;
  // Building the client fails before any connection is made, so the server records nothing.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateService, AFailedWriteBackIsTheErrorOfTheCall) {
  // A folder at the config path blocks the rename that replaces the file.
  std::filesystem::create_directory(paths.config_file());  // nothing can be renamed over a folder
  auto result = check(true);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), model::HostsError::Kind::WriteHostsFile);
  EXPECT_TRUE(result.error().display().starts_with("Failed to write hosts file: Write config: "))
      << result.error().display();
  // The request did go out, and only the write-back failed. That failure becomes the call's error,
  // with kind WriteHostsFile.
  EXPECT_EQ(server.requests().size(), 1u);
}

// A reply body of exactly `size` bytes that reads as a valid reply.
std::string reply_body_of_size(std::size_t size) {
  const std::string head = R"({"data":{"ok":true,"latest":{"version":"2.0.0","version_code":3,"changelog":")";
  const std::string tail = R"("}}})";
  // Pads the changelog with x so that the whole body is exactly size bytes. size must be at least
  // the head and tail lengths together, or the unsigned subtraction wraps.
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(UpdateService, AReplyOfUpToOneMebibyteIsRead) {
  const std::string body = reply_body_of_size(update_reply_body_limit);
  server.reply(200, "OK", body);
  auto result = check(true);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  // The changelog must arrive whole, with exactly as many x characters as were padded in.
  EXPECT_EQ(result->changelog, std::string(static_cast<std::size_t>(std::ranges::count(body, 'x')), 'x'));
}

// Announced or not, a longer body ends the check once the limit is passed: the server
// that then stalls would otherwise hold it until the time limit.
TEST_F(UpdateService, ALongerReplyFailsTheCheckWithoutBeingReadToItsEnd) {
  const std::string long_body = reply_body_of_size(update_reply_body_limit + 1);
  // Three framings of the same over-limit body: a 64 MiB Content-Length (64 << 20), a body ended
  // by closing, and a single chunk whose size is written in hex.
  const std::pair<const char*, std::string> replies[] = {
      {"announced", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(64 << 20) + "\r\n\r\n" + long_body},
      {"ended by closing", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + long_body},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + [&] {
         std::ostringstream chunk;
         chunk << std::hex << long_body.size() << "\r\n" << long_body << "\r\n";
         return chunk.str();
       }()},
  };
  settings.time_limit = 30s;
  for (const auto& [label, reply] : replies) {
    // HeadersThenStall keeps each connection open, so only the 1 MiB limit can end the call before
    // the 30 s limit.
    server.script(LoopbackHttpsServer::Behaviour::HeadersThenStall, reply);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failed_check(), "Parse update response: the reply is larger than 1 MiB") << label;
    EXPECT_LT(std::chrono::steady_clock::now() - start, settings.time_limit) << label;
  }
}

TEST_F(UpdateService, SendsNothingWithoutAConfiguredService) {
  // A malformed key is caught before any network use, so the display is the fault text under the
  // network-error label.
  settings.api_key = "not-a-key";
  store(config_with(std::nullopt, 3600));
  const std::string before = config_bytes();
  auto result = check(true);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().display(),
            "Network error: No update service is configured: the API key is missing or malformed");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(config_bytes(), before);
}

struct ThrottleCase {
  const char* name;
  std::chrono::milliseconds last_check_offset;  // from the moment the file is written
  std::uint64_t interval;
  std::optional<bool> force;
  bool sent;
};

class UpdateServiceThrottle : public UpdateService, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(UpdateServiceThrottle, SendsOnlyOncePerInterval) {
  const auto& c = GetParam();
  store(config_with(now_plus(c.last_check_offset), c.interval));
  const std::string before = config_bytes();
  auto result = check(c.force.value_or(false));
  ASSERT_TRUE(result.has_value()) << result.error().display();
  // A held check sends nothing. It returns a default UpdateCheckResult carrying only the stored
  // interval and leaves the file unchanged byte for byte.
  EXPECT_EQ(server.requests().size(), c.sent ? 1u : 0u);
  EXPECT_EQ(result->checked, c.sent);
  if (!c.sent) {
    UpdateCheckResult throttled;
    throttled.min_check_interval_seconds = c.interval;
    EXPECT_EQ(*result, throttled);
    EXPECT_EQ(config_bytes(), before);
  }
}

// Offsets are taken from the moment the file is written, so slightly more time has passed by the
// check. At -120 s with 120 the check is sent; at -119 s it still counts 119 whole seconds and is
// held. A last check 0.5 s in the future is held, 2 s in the future is sent, and an interval of
// 2^63 never holds.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, UpdateServiceThrottle,
    ::testing::Values(ThrottleCase{"OneSecondAgo", -1000ms, 3600, false, false},
                      ThrottleCase{"ForcedOneSecondAgo", -1000ms, 3600, true, true},
                      ThrottleCase{"ExactlyTheInterval", -120'000ms, 120, false, true},
                      ThrottleCase{"OneSecondLess", -119'000ms, 120, false, false},
                      ThrottleCase{"ClockBackHalfASecond", 500ms, 3600, false, false},
                      ThrottleCase{"ClockBackTwoSeconds", 2000ms, 3600, false, true},
                      ThrottleCase{"IntervalOfTwoToTheSixtyThree", -1000ms, 9223372036854775808ull, false, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(UpdateService, WithoutALastCheckItSends) {
  store(config_with(std::nullopt, 3600));
  auto result = check(false);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->checked);
  EXPECT_EQ(server.requests().size(), 1u);
}

struct PolicyCase {
  const char* policy;
  std::uint64_t stored;
};

class UpdateServicePolicy : public UpdateService, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(UpdateServicePolicy, StoresTheIntervalRaisedToSixty) {
  store(config_with(std::nullopt, 7200));
  // Splices an optional policy member into an otherwise minimal ok reply.
  server.reply(200, "OK", std::string(R"({"data":{"ok":true)") + GetParam().policy + "}}");
  auto result = check(true);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->min_check_interval_seconds, GetParam().stored);
  EXPECT_EQ(storage::load_config(paths).min_update_check_interval_seconds, GetParam().stored);
}

// A server interval below 60 is raised to 60, then both returned and stored. With no policy, or a
// null one, the stored 7200 stays.
INSTANTIATE_TEST_SUITE_P(Intervals, UpdateServicePolicy,
                         ::testing::Values(PolicyCase{R"(,"policy":{"min_check_interval_seconds":0})", 60},
                                           PolicyCase{R"(,"policy":{"min_check_interval_seconds":30})", 60},
                                           PolicyCase{R"(,"policy":{"min_check_interval_seconds":60})", 60},
                                           PolicyCase{R"(,"policy":{"min_check_interval_seconds":61})", 61},
                                           PolicyCase{R"(,"policy":{"min_check_interval_seconds":86400})", 86400},
                                           PolicyCase{"", 7200}, PolicyCase{R"(,"policy":null)", 7200}));

struct ResultCase {
  const char* name;
  const char* data;
  UpdateCheckResult expected;
};

// Fills in the fields every successful case shares: checked, the 3600 interval from the stored
// config, and test_download_page when the case gives no update_url.
UpdateCheckResult checked(UpdateCheckResult result) {
  result.checked = true;
  result.min_check_interval_seconds = 3600;
  if (!result.update_url) result.update_url = testing::test_download_page;
  return result;
}

class UpdateServiceResult : public UpdateService, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(UpdateServiceResult, FollowsTheReply) {
  store(config_with(std::nullopt, 3600));
  server.reply(200, "OK", std::string(R"({"data":)") + GetParam().data + "}");
  auto result = check(true);
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(*result, GetParam().expected);
}

// An empty update_url is kept, while a null or absent one gives the download page. has_update is
// set only for a higher version_code together with ok true, and ok false still reports the latest
// fields. A changelog is kept verbatim, leading space and newline included, unless it is only
// whitespace (U+3000 included); then it stays at its default.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateServiceResult,
    ::testing::Values(
        ResultCase{"NoLatest", R"({"ok":true})", checked({})},
        ResultCase{"UpdateUrlEmpty", R"({"ok":true,"extra":{"update_url":""}})", checked({.update_url = ""})},
        ResultCase{"UpdateUrlGiven", R"({"ok":true,"extra":{"update_url":"https://x.test/a b"}})",
                   checked({.update_url = "https://x.test/a b"})},
        ResultCase{"UpdateUrlNull", R"({"ok":true,"extra":{"update_url":null}})", checked({})},
        ResultCase{"UpdateUrlAbsent", R"({"ok":true,"extra":{}})", checked({})},
        ResultCase{"NewerBuild",
                   R"({"ok":true,"latest":{"version":"1.3.0","version_code":3,"changelog":" Fixes\n","force_update":true}})",
                   checked({.has_update = true,
                            .latest_version = "1.3.0",
                            .latest_version_code = 3,
                            .changelog = " Fixes\n",
                            .force_update = true})},
        ResultCase{"SameBuild", R"({"ok":true,"latest":{"version":"1.2.0","version_code":2}})",
                   checked({.latest_version = "1.2.0", .latest_version_code = 2})},
        ResultCase{"NotOkWithNewerBuild",
                   R"({"ok":false,"latest":{"version":"9.0.0","version_code":9,"force_update":true}})",
                   checked({.latest_version = "9.0.0", .latest_version_code = 9, .force_update = true})},
        ResultCase{"BlankChangelog",
                   "{\"ok\":true,\"latest\":{\"version\":\"1.3.0\",\"version_code\":3,\"changelog\":\" \\n\\r\\t\\u3000\"}}",
                   checked({.has_update = true, .latest_version = "1.3.0", .latest_version_code = 3})}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace pelko::features::update
