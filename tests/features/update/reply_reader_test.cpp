/*
 * Tests read_update_response, which parses the whole body as one strict JSON envelope. The
 * envelope holds a data record with a required ok flag and optional latest, policy and extra
 * records. Unknown keys are skipped at every depth, while known fields must have exactly their
 * type and appear once. Null stands for an absent record or update_url, but not for a required or
 * defaulted field. Any fault rejects the whole reply with a one-line message naming the fault and
 * its line.
 */
#include "features/update/service/reply_reader.hpp"

#include <gtest/gtest.h>

namespace pelko::features::update {
namespace {

// Records a failure together with the body and error, but lets the test go on by returning an
// empty response instead of calling value() on an error.
UpdateApiResponse read_ok(std::string_view body) {
  auto read = read_update_response(body);
  EXPECT_TRUE(read.has_value()) << body << "\n" << (read ? "" : read.error());
  return read.value_or(UpdateApiResponse{});
}

TEST(ReplyReader, DataWithOnlyOkHasNoLatestPolicyOrExtra) {
  // Space, tab, CR and LF are allowed before and after the envelope.
  const auto reply = read_ok(" \t\r\n{\"data\":{\"ok\":true}}\n ");
  EXPECT_TRUE(reply.data.ok);
  EXPECT_FALSE(reply.data.latest);
  EXPECT_FALSE(reply.data.policy);
  EXPECT_FALSE(reply.data.extra);
}

TEST(ReplyReader, ReadsEveryRecordAndSkipsUnknownKeysAnywhere) {
  // Skipped values may hold numbers beyond double range (1e400, -1e999) and repeated unknown keys
  // (x, q). The ok inside policy is ignored and does not collide with data's own ok.
  const auto reply = read_ok(R"({"code":0,"debug":1e400,"data":{"ok":false,"x":[1,{"y":-1e999}],
      "latest":{"version":"1.3.0","version_code":18446744073709551615,"changelog":" fixes\n","force_update":true,"z":{}},
      "policy":{"min_check_interval_seconds":86400,"ok":"not this record's"},
      "extra":{"update_url":"https://example.test/get","q":1,"q":2},"x":"again"},"data2":null})");
  EXPECT_FALSE(reply.data.ok);
  ASSERT_TRUE(reply.data.latest);
  EXPECT_EQ(reply.data.latest->version, "1.3.0");
  EXPECT_EQ(reply.data.latest->version_code, 18446744073709551615ull);
  EXPECT_EQ(reply.data.latest->changelog, " fixes\n");
  EXPECT_TRUE(reply.data.latest->force_update);
  ASSERT_TRUE(reply.data.policy);
  EXPECT_EQ(reply.data.policy->min_check_interval_seconds, 86400u);
  ASSERT_TRUE(reply.data.extra);
  EXPECT_EQ(reply.data.extra->update_url, "https://example.test/get");
}

TEST(ReplyReader, DefaultsAndNullsStandForNone) {
  // A latest without changelog or force_update gets "" and false, and an empty extra is present
  // with no URL.
  const auto absent = read_ok(R"({"data":{"ok":true,"latest":{"version":"2","version_code":3},"extra":{}}})");
  ASSERT_TRUE(absent.data.latest);
  EXPECT_EQ(absent.data.latest->changelog, "");
  EXPECT_FALSE(absent.data.latest->force_update);
  ASSERT_TRUE(absent.data.extra);
  EXPECT_FALSE(absent.data.extra->update_url);

  const auto nulls = read_ok(R"({"data":{"ok":true,"latest":null,"policy":null,"extra":null}})");
  EXPECT_FALSE(nulls.data.latest);
  EXPECT_FALSE(nulls.data.policy);
  EXPECT_FALSE(nulls.data.extra);

  const auto null_url = read_ok(R"({"data":{"ok":true,"extra":{"update_url":null}}})");
  ASSERT_TRUE(null_url.data.extra);
  EXPECT_FALSE(null_url.data.extra->update_url);

  const auto escaped_key = read_ok(R"({"d\u0061ta":{"\u006fk":true}})");
  EXPECT_TRUE(escaped_key.data.ok);
}

struct Unreadable {
  const char* name;
  std::string_view body;
};

class ReplyReaderRejects : public ::testing::TestWithParam<Unreadable> {};

// Besides failing, each case must give a non-empty message with no newline in it.
TEST_P(ReplyReaderRejects, TheWholeReply) {
  const auto read = read_update_response(GetParam().body);
  ASSERT_FALSE(read.has_value());
  EXPECT_FALSE(read.error().empty());
  EXPECT_EQ(read.error().find('\n'), std::string::npos) << read.error();
}

// version_code accepts only a plain non-negative integer literal up to the 64-bit maximum. So -0,
// 3.0 and 1e3 fail although they equal integers, and 2^64 is one too many. Null, accepted above
// for whole records, is refused for ok, changelog, force_update and the interval. Duplicates of
// known keys fail even when both copies are null.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReplyReaderRejects,
    ::testing::Values(
        Unreadable{"EmptyBody", ""}, Unreadable{"OnlyWhiteSpace", " \r\n"},
        Unreadable{"TrailingText", R"({"data":{"ok":true}} x)"},
        Unreadable{"SecondValue", R"({"data":{"ok":true}}{})"},
        Unreadable{"GarbageAfterNul", std::string_view("{\"data\":{\"ok\":true}}\0{x", 23)},
        Unreadable{"ByteOrderMark", "\xEF\xBB\xBF{\"data\":{\"ok\":true}}"},
        Unreadable{"NotUtf8", "{\"data\":{\"ok\":true,\"x\":\"\xFF\"}}"},
        Unreadable{"EnvelopeIsString", R"("data")"}, Unreadable{"EnvelopeIsNull", "null"},
        Unreadable{"NoData", R"({"ok":true})"}, Unreadable{"DataNull", R"({"data":null})"},
        Unreadable{"DataNumber", R"({"data":1})"}, Unreadable{"NoOk", R"({"data":{}})"},
        Unreadable{"OkAsNumber", R"({"data":{"ok":1}})"}, Unreadable{"OkAsString", R"({"data":{"ok":"true"}})"},
        Unreadable{"OkNull", R"({"data":{"ok":null}})"},
        Unreadable{"OkTwice", R"({"data":{"ok":true,"ok":true}})"},
        Unreadable{"DataTwice", R"({"data":{"ok":true},"data":{"ok":true}})"},
        Unreadable{"LatestTwiceFirstNull", R"({"data":{"ok":true,"latest":null,"latest":null}})"},
        Unreadable{"LatestIsString", R"({"data":{"ok":true,"latest":"1.3.0"}})"},
        Unreadable{"LatestWithoutVersion", R"({"data":{"ok":true,"latest":{"version_code":3}}})"},
        Unreadable{"LatestWithoutVersionCode", R"({"data":{"ok":true,"latest":{"version":"1"}}})"},
        Unreadable{"ChangelogNull", R"({"data":{"ok":true,"latest":{"version":"1","version_code":3,"changelog":null}}})"},
        Unreadable{"ForceUpdateNull",
                   R"({"data":{"ok":true,"latest":{"version":"1","version_code":3,"force_update":null}}})"},
        Unreadable{"ForceUpdateNumber",
                   R"({"data":{"ok":true,"latest":{"version":"1","version_code":3,"force_update":0}}})"},
        Unreadable{"VersionNumber", R"({"data":{"ok":true,"latest":{"version":1,"version_code":3}}})"},
        Unreadable{"VersionCodeNegative", R"({"data":{"ok":true,"latest":{"version":"1","version_code":-1}}})"},
        Unreadable{"VersionCodeMinusZero", R"({"data":{"ok":true,"latest":{"version":"1","version_code":-0}}})"},
        Unreadable{"VersionCodeFraction", R"({"data":{"ok":true,"latest":{"version":"1","version_code":3.0}}})"},
        Unreadable{"VersionCodeExponent", R"({"data":{"ok":true,"latest":{"version":"1","version_code":1e3}}})"},
        Unreadable{"VersionCodeString", R"({"data":{"ok":true,"latest":{"version":"1","version_code":"3"}}})"},
        Unreadable{"VersionCodeTooLarge",
                   R"({"data":{"ok":true,"latest":{"version":"1","version_code":18446744073709551616}}})"},
        Unreadable{"EmptyPolicy", R"({"data":{"ok":true,"policy":{}}})"},
        Unreadable{"PolicyIntervalNull", R"({"data":{"ok":true,"policy":{"min_check_interval_seconds":null}}})"},
        Unreadable{"PolicyIntervalNegative", R"({"data":{"ok":true,"policy":{"min_check_interval_seconds":-60}}})"},
        Unreadable{"UpdateUrlNumber", R"({"data":{"ok":true,"extra":{"update_url":5}}})"},
        Unreadable{"UpdateUrlTwice", R"({"data":{"ok":true,"extra":{"update_url":null,"update_url":"x"}}})"},
        Unreadable{"ExtraIsTrue", R"({"data":{"ok":true,"extra":true}})"},
        Unreadable{"UnclosedObject", R"({"data":{"ok":true})"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The second ok follows a newline, so the reported line is 2, counting from 1.
TEST(ReplyReader, ErrorNamesTheFaultAndItsPlace) {
  const auto read = read_update_response("{\"data\":{\"ok\":true,\n\"ok\":false}}");
  ASSERT_FALSE(read.has_value());
  EXPECT_NE(read.error().find("duplicate field `ok`"), std::string::npos) << read.error();
  EXPECT_NE(read.error().find("line 2"), std::string::npos) << read.error();
}

}  // namespace
}  // namespace pelko::features::update
